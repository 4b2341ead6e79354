// What the menu bar holds: the nine menus, every item with its text, its state when built and
// its access key, and which items depend on the TNC set-up in the configuration. The numbers
// of menus and items are what a choice reports; what each choice does is the menu commands'.
#pragma once

#include <string_view>

#include "config/config.h"

namespace vh {

struct Platform;
struct MenuBar;

inline constexpr const char* kProgramVersion = "3.30";

// Defines every entry from the configuration and the version text, then lays the bar out
// (which ends the program when the titles do not fit). A rebuild redefines every entry and
// leaves HF rows of an earlier build in place.
void BuildMenuBar(Platform& platform, MenuBar& bar, const Config& cfg, std::string_view version);

// The configuration's seven menu colours, applied after the build.
void ApplyConfiguredMenuColours(MenuBar& bar, const Config& cfg);

}  // namespace vh
