#include "host/files/receive_names.h"

#include "config/config_file.h"
#include "host/core/host.h"
#include "host/files/command_files.h"
#include "host/files/file_dialogs.h"
#include "host/files/file_editing.h"
#include "host/files/qso_log_adif.h"
#include "host/files/quick_connect.h"
#include "host/link/translation.h"
#include "platform/sys/dos_path.h"
#include "platform/sys/files.h"

namespace vh {

namespace {

constexpr int kMaxFreeNumber = 9999;
constexpr int kBufferFiles = 10;
constexpr std::size_t kBaseLength = 8, kExtensionLength = 3;

// A character that makes a valid name on its own may stand anywhere in a name part; the full
// stop, a separator or a forbidden character may not.
void MakeNamePart(std::string& part) {
  for (char& c : part) {
    if (!IsValidFileName(std::string(1, c))) c = '_';
  }
}

// Whether `full` (a ComparableDosName) is one of the ten buffer files, with any extension or
// none, in the buffer directory `bufferDir` (compared the same way, ending in "\").
bool IsBufferFile(const std::string& full, const std::string& bufferDir) {
  const std::string::size_type sep = full.rfind('\\');
  if (full.substr(0, sep + 1) != bufferDir) return false;
  const std::string base = full.substr(sep + 1);
  const std::string stem = base.substr(0, base.find('.'));
  for (int n = 1; n <= kBufferFiles; ++n) {
    if (stem == "BUFFER" + std::to_string(n)) return true;
  }
  return false;
}

}  // namespace

bool IsOwnFile(Host& host, std::string_view name) {
  const Config& cfg = host.config;
  const std::string cwd = host.platform.files->CurrentDirectory();
  const std::string target = ComparableDosName(cwd, name);
  const auto same = [&](std::string_view own) {
    return !own.empty() && ComparableDosName(cwd, own) == target;
  };
  // The configuration as it was read, and where a save puts it.
  if (!host.configName.empty() &&
      (same(host.configName) || same(HostConfigSaveTarget(cfg, host.configName)))) {
    return true;
  }
  for (std::string_view own :
       {std::string_view(kStartCommandFile), std::string_view(kEndCommandFile),
        std::string_view(kQuickConnectFile), kReceiveTranslationFile, kTransmitTranslationFile}) {
    if (same(own)) return true;
  }
  const std::string log = FieldText(cfg.LoggerFile);
  if (same(log) || same(AdifFileName(log))) return true;
  const std::string probe = ComparableDosName(cwd, JoinDosPath(BufferDirectory(cfg), "X"));
  return IsBufferFile(target, probe.substr(0, probe.size() - 1));
}

bool IsFreeForReceive(Host& host, std::string_view name) {
  Files& files = *host.platform.files;
  return !files.Exists(name) && files.KindOf(name).empty() && !IsOwnFile(host, name);
}

std::string NumberedName(std::string_view name, int n) {
  const std::string_view::size_type dot = name.rfind('.');
  std::string base(name.substr(0, dot));
  std::string extension;
  if (dot != std::string_view::npos) extension = name.substr(dot + 1, kExtensionLength);
  MakeNamePart(base);
  MakeNamePart(extension);
  const std::string number = "~" + std::to_string(n);
  base = base.substr(0, kBaseLength - number.size()) + number;
  return extension.empty() ? base : base + "." + extension;
}

std::string FreeReceiveName(Host& host, std::string_view dir, std::string_view name) {
  for (int n = 1; n <= kMaxFreeNumber; ++n) {
    std::string path = JoinDosPath(dir, NumberedName(name, n));
    if (IsFreeForReceive(host, path)) return path;
  }
  return {};
}

}  // namespace vh
