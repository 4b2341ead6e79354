#include "host/core/unexpected_error.h"

#include <new>

#include "host/commands/settings.h"
#include "host/core/host.h"
#include "platform/screen/screen.h"
#include "platform/ui/dialogs.h"

namespace vh {

void ThrowHostError(int code, const std::string& what, int line) {
  throw HostError(code, what, line);
}

ErrorCode ClassifyError(const std::exception& e) {
  if (const auto* own = dynamic_cast<const HostError*>(&e)) return {own->code, own->line};
  if (dynamic_cast<const std::bad_alloc*>(&e)) return {kErrorOutOfMemory, 0};
  if (dynamic_cast<const std::out_of_range*>(&e)) return {kErrorSubscript, 0};
  if (dynamic_cast<const std::length_error*>(&e)) return {kErrorStringSpace, 0};
  if (dynamic_cast<const std::invalid_argument*>(&e) || dynamic_cast<const std::domain_error*>(&e))
    return {kErrorIllegalCall, 0};
  if (dynamic_cast<const std::overflow_error*>(&e) ||
      dynamic_cast<const std::underflow_error*>(&e) || dynamic_cast<const std::range_error*>(&e))
    return {kErrorOverflow, 0};
  return {kErrorInternal, 0};
}

std::string UnexpectedErrorText(const ErrorCode& code) {
  return "An unexpected error occurred, CODE: " + std::to_string(code.code) + "-" +
         std::to_string(code.line) + "\nPlease notify Corvalen of circumstances!";
}

std::string RecoverScrollbackSize(Host& host) {
  Platform& platform = host.platform;
  Config& cfg = host.config;
  if (platform.screen != nullptr) ClearGrid(platform.screen->grid, kDefaultAttr);
  const int old = cfg.ScrollbackLines;
  const InputResult answer =
      InputBox(platform, InputBoxSpec{"OUT OF MEMORY!", "Old buffer size: " + std::to_string(old),
                                      "Enter new Size:", std::to_string(old), 5, 5});
  long size = 0;
  try {
    size = answer.cancelled ? 0 : std::stol(answer.text);
  } catch (const std::exception&) {
    size = 0;
  }
  if (size > 0 && size < old) cfg.ScrollbackLines = static_cast<std::int16_t>(size);
  SaveConfig(host);
  if (platform.screen != nullptr) ClearGrid(platform.screen->grid, 0x0F);
  return "New buffer size saved, please restart Varnhold";
}

}  // namespace vh
