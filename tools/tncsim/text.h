// Small text helpers shared by the command interpreter, the stations and the control commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tncsim {

std::string Upper(std::string_view text);
std::string Trim(std::string_view text);

/// Splits at runs of blanks.
std::vector<std::string> Words(std::string_view text);

/// The whole text as a decimal number, or `fallback` when it is not one.
int ParseInt(std::string_view text, int fallback);

/// A packet callsign: 1 to 6 letters or digits, optionally "-" and an SSID 0 to 15.
bool IsValidCall(std::string_view call);

/// The call in upper case with a "-0" SSID removed, so "w1aw-0" and "W1AW" compare equal.
std::string BaseCall(std::string_view call);

/// Replaces the escapes \r \n \t \\ and \xHH in scenario and control texts.
std::string Unescape(std::string_view text);

/// Writes the text with the escapes Unescape reads, so any bytes fit on one answer line.
std::string Escape(std::string_view text);

}  // namespace tncsim
