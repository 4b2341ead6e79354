// The record's fields by name, for tools that show or change a configuration as text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/config.h"

namespace vh {

enum class FieldKind {
  Int16,  // a signed 16-bit integer
  Text,   // blank-padded text
  Speed,  // CommSpeed: shown and set as a baud rate
};

struct ConfigField {
  const char* name;
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

// Every field in file order, the two reserved words included.
std::span<const ConfigField> ConfigFields();

// The field with this name (case-insensitive), or null.
const ConfigField* FindConfigField(std::string_view name);

// The field's value as text: integers in decimal, the speed as its baud rate, text trimmed.
std::string FormatConfigField(const Config& cfg, const ConfigField& field);

// Stores a value given as text. Returns an explanation when it does not fit the field (not a
// number, out of range, longer than the field); the record is then unchanged.
std::optional<std::string> ParseConfigField(Config& cfg, const ConfigField& field,
                                            std::string_view value);

}  // namespace vh
