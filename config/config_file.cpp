#include "config/config_file.h"

#include <cctype>

#include "platform/sys/dos_path.h"

namespace vh {

ConfigLoadResult LoadConfig(Files& files, std::string_view name, Config& cfg) {
  if (!files.Exists(name)) {
    if (files.LastError() != 0) return {ConfigLoadOutcome::ReadError, files.LastError()};
    return {ConfigLoadOutcome::NotFound, 0};
  }
  int handle = files.Open(name, FileMode::Input);
  if (handle == 0) return {ConfigLoadOutcome::ReadError, files.LastError()};
  std::string bytes(kConfigSize, '\0');
  std::int64_t got = files.Read(handle, bytes.data(), bytes.size());
  int readError = got < 0 ? files.LastError() : 0;
  files.Close(handle);
  if (got < 0) return {ConfigLoadOutcome::ReadError, readError};
  if (got < static_cast<std::int64_t>(kConfigSize)) return {ConfigLoadOutcome::OtherVersion, 0};

  Config scratch = ConfigFromBytes(bytes);
  if (FieldText(scratch.ConfigVersion) != kConfigVersion) {
    return {ConfigLoadOutcome::OtherVersion, 0};
  }
  cfg = scratch;
  return {ConfigLoadOutcome::Loaded, 0};
}

bool WriteConfigFile(Files& files, std::string_view name, const Config& cfg) {
  // The operator may keep the configuration elsewhere behind a link: the file it leads to is
  // saved.
  return files.ReplaceContents(name, ConfigBytes(cfg), LinkUse::kFollow);
}

std::string ConfigFileName(const std::vector<std::string>& args) {
  std::string joined;
  for (const std::string& a : args) {
    if (!joined.empty()) joined += ' ';
    joined += a;
  }
  std::size_t begin = joined.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string(kDefaultConfigName);
  std::size_t end = joined.find_last_not_of(' ');
  std::string name = joined.substr(begin, end - begin + 1);
  for (char& c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string HostConfigSaveTarget(const Config& cfg, std::string_view name) {
  if (name.find_first_of("\\/:") != std::string_view::npos) return std::string(name);
  return JoinDosPath(FieldText(cfg.HomeDir), name);
}

}  // namespace vh
