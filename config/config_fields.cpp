#include "config/config_fields.h"

#include <charconv>
#include <cstring>

#include "platform/sys/dos_path.h"

namespace vh {

namespace {

#define VH_INT(f) \
  { #f, offsetof(Config, f), 2, FieldKind::Int16 }
#define VH_TEXT(f) \
  { #f, offsetof(Config, f), sizeof(Config::f), FieldKind::Text }

constexpr ConfigField kFields[] = {
    {"CommSpeed", offsetof(Config, CommSpeed), 2, FieldKind::Speed},
    VH_INT(BellFlags),
    VH_INT(BellSound),
    VH_INT(BinaryWait),
    VH_INT(BinaryAutoAccept),
    VH_INT(Bios8088Fix),
    VH_INT(ScreenLines),
    VH_TEXT(BufferDir),
    VH_INT(TimeFlags),
    VH_TEXT(ConfigVersion),
    VH_INT(ConnectAlarm),
    VH_INT(AsciiShift),
    VH_INT(AsciiSpeed),
    VH_TEXT(CwSpeed),
    VH_INT(RttyShift),
    VH_INT(RttySpeed),
    VH_INT(DaylightSaving),
    VH_INT(TwoPorts),
    VH_INT(HfEchoColor),
    VH_INT(EditorColor),
    VH_INT(AllModes),
    VH_INT(HfWindowColor),
    VH_INT(HfWindowLines),
    VH_TEXT(HomeDir),
    VH_INT(TncModel),
    VH_TEXT(LoggerFile),
    VH_INT(LoggerWindow),
    VH_INT(NewDataBar),
    VH_INT(PrinterPort),
    VH_INT(MaxUsers1),
    VH_INT(MaxUsers2),
    VH_INT(MenuFore),
    VH_INT(MenuBack),
    VH_INT(MenuHighlight),
    VH_INT(MenuDisabled),
    VH_INT(CursorFore),
    VH_INT(CursorBack),
    VH_INT(CursorHighlight),
    VH_INT(MonitorColors),
    VH_INT(MonitorWindowLines),
    VH_INT(MessageDelay),
    VH_TEXT(StationId),
    VH_INT(Reserved253),
    VH_INT(PacingSeconds),
    VH_INT(PacketLen1),
    VH_INT(PacketLen2),
    VH_INT(PacketLenBinary),
    VH_INT(Reserved263),
    VH_INT(CommPort),
    VH_INT(PortAddress),
    VH_INT(PortIrq),
    VH_INT(Ps2Ports),
    VH_INT(ReceiveColor),
    VH_TEXT(ReceiveDir),
    VH_INT(ScrollbackLines),
    VH_INT(StatusColor),
    VH_TEXT(StandardZone),
    VH_TEXT(DaylightZone),
    VH_TEXT(TransmitDir),
    VH_TEXT(UnprotoPort),
    VH_INT(WordWrap),
    VH_INT(CmdsTranslate),
    VH_INT(RecvTranslate),
    VH_INT(XmitTranslate),
    VH_INT(XmitColor),
    VH_INT(HfWholeWords),
    VH_INT(XmitWindowLines),
    VH_INT(UtcOffset),
};

#undef VH_INT
#undef VH_TEXT

std::int16_t ReadInt16(const Config& cfg, std::size_t offset) {
  std::int16_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(&cfg) + offset, sizeof v);
  return v;
}

void WriteInt16(Config& cfg, std::size_t offset, std::int16_t v) {
  std::memcpy(reinterpret_cast<char*>(&cfg) + offset, &v, sizeof v);
}

std::optional<long> ParseInteger(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace

std::span<const ConfigField> ConfigFields() {
  return kFields;
}

const ConfigField* FindConfigField(std::string_view name) {
  for (const ConfigField& f : kFields) {
    if (EqualsIgnoringCase(f.name, name)) return &f;
  }
  return nullptr;
}

std::string FormatConfigField(const Config& cfg, const ConfigField& field) {
  switch (field.kind) {
    case FieldKind::Int16:
      return std::to_string(ReadInt16(cfg, field.offset));
    case FieldKind::Speed:
      return std::to_string(DecodeCommSpeed(ReadInt16(cfg, field.offset)));
    case FieldKind::Text:
      return FieldText(reinterpret_cast<const char*>(&cfg) + field.offset, field.width);
  }
  return {};
}

std::optional<std::string> ParseConfigField(Config& cfg, const ConfigField& field,
                                            std::string_view value) {
  switch (field.kind) {
    case FieldKind::Int16: {
      std::optional<long> v = ParseInteger(value);
      if (!v) return "not a whole number: \"" + std::string(value) + "\"";
      if (*v < -32768 || *v > 32767) {
        return std::string(value) + " does not fit a 16-bit field (-32768 to 32767)";
      }
      WriteInt16(cfg, field.offset, static_cast<std::int16_t>(*v));
      return std::nullopt;
    }
    case FieldKind::Speed: {
      std::optional<long> v = ParseInteger(value);
      if (!v || *v <= 0) return "not a baud rate: \"" + std::string(value) + "\"";
      std::int16_t stored = EncodeCommSpeed(*v);
      if (stored == 0) {
        return std::string(value) + " baud cannot be stored (above 32767 only in hundreds)";
      }
      WriteInt16(cfg, field.offset, stored);
      return std::nullopt;
    }
    case FieldKind::Text: {
      if (value.size() > field.width) {
        return "\"" + std::string(value) + "\" is longer than the field's " +
               std::to_string(field.width) + " characters";
      }
      SetFieldText(reinterpret_cast<char*>(&cfg) + field.offset, field.width, value);
      return std::nullopt;
    }
  }
  return "unknown field kind";
}

}  // namespace vh
