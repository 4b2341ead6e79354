// cfgtool: shows, creates and edits configuration files from the shell, for scripts, the demo
// and operators who want to see their settings.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_fields.h"
#include "config/config_file.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/files.h"
#include "platform/version.h"

namespace {

using namespace vh;

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: cfgtool show FILE\n"
    "       cfgtool new [--force] FILE [Field=value ...]\n"
    "       cfgtool set FILE Field=value ...\n"
    "       cfgtool fields\n"
    "       cfgtool --help | --version\n"
    "\n"
    "show    prints every field of the configuration record as 'Field = value'\n"
    "        (text trimmed, CommSpeed as its baud rate).\n"
    "new     writes a new record with the set-up defaults and the given values;\n"
    "        an existing file is replaced only with --force.\n"
    "set     changes fields of an existing record and leaves the others alone.\n"
    "fields  lists the field names with their offsets and widths.\n"
    "\n"
    "Values are checked against their fields; nothing is written when one does not fit.\n"
    "Text is stored as given (StationId=\"DE W1AW\"); CommSpeed takes the baud rate.\n";

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  if (getcwd(buf.data(), buf.size()) == nullptr) return ".";
  return buf.data();
}

int Refuse(const std::string& message) {
  std::fprintf(stderr, "cfgtool: %s\n", message.c_str());
  return kExitRefused;
}

// Applies Field=value assignments; returns an explanation of the first that does not fit.
std::optional<std::string> ApplyAssignments(Config& cfg, const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    std::string::size_type eq = item.find('=');
    if (eq == std::string::npos) return "expected Field=value, got \"" + item + "\"";
    std::string name = item.substr(0, eq);
    const ConfigField* field = FindConfigField(name);
    if (field == nullptr) return "no field named \"" + name + "\" (see 'cfgtool fields')";
    if (auto problem = ParseConfigField(cfg, *field, item.substr(eq + 1))) {
      return std::string(field->name) + ": " + *problem;
    }
  }
  return std::nullopt;
}

// Loads a record for show and set; on refusal prints why and returns false.
bool LoadRecord(Files& files, const std::string& name, Config& cfg) {
  ConfigLoadResult r = LoadConfig(files, name, cfg);
  switch (r.outcome) {
    case ConfigLoadOutcome::Loaded:
      return true;
    case ConfigLoadOutcome::NotFound:
      Refuse(name + ": file not found");
      return false;
    case ConfigLoadOutcome::OtherVersion:
      Refuse(name + ": not a configuration record of version " + std::string(kConfigVersion));
      return false;
    case ConfigLoadOutcome::ReadError:
      Refuse(name + ": " + DosErrorText(r.dosError));
      return false;
  }
  return false;
}

bool Write(Files& files, const std::string& name, const Config& cfg) {
  if (WriteConfigFile(files, name, cfg)) return true;
  Refuse(name + ": cannot write: " + DosErrorText(files.LastError()));
  return false;
}

int Show(Files& files, const std::string& name) {
  Config cfg;
  if (!LoadRecord(files, name, cfg)) return kExitRefused;
  for (const ConfigField& f : ConfigFields()) {
    std::printf("%s = %s\n", f.name, FormatConfigField(cfg, f).c_str());
  }
  return 0;
}

int New(Files& files, bool force, const std::string& name, const std::vector<std::string>& items) {
  if (!force && files.Exists(name)) {
    return Refuse(name + ": already exists (use --force to replace it)");
  }
  Config cfg;
  SetConfigDefaults(cfg);
  if (auto problem = ApplyAssignments(cfg, items)) return Refuse(*problem);
  return Write(files, name, cfg) ? 0 : kExitRefused;
}

int Set(Files& files, const std::string& name, const std::vector<std::string>& items) {
  if (items.empty()) return Refuse("set needs at least one Field=value");
  Config cfg;
  if (!LoadRecord(files, name, cfg)) return kExitRefused;
  // Rewriting a longer file would drop bytes that are not ours to drop.
  if (files.Size(name) != static_cast<std::int64_t>(kConfigSize)) {
    return Refuse(name + ": holds more than one " + std::to_string(kConfigSize) +
                  "-byte record; not changed");
  }
  if (auto problem = ApplyAssignments(cfg, items)) return Refuse(*problem);
  return Write(files, name, cfg) ? 0 : kExitRefused;
}

int Fields() {
  for (const ConfigField& f : ConfigFields()) {
    const char* kind = f.kind == FieldKind::Text ? "text" : "int16";
    std::printf("%-20s offset %3zu  width %3zu  %s\n", f.name, f.offset, f.width, kind);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? kExitUsage : 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("cfgtool %s\n", kVersion);
    return 0;
  }
  // Past a file-size limit the write fails and is reported; the record is left as it was.
  std::signal(SIGXFSZ, SIG_IGN);
  LinuxFiles files(DriveMapFromEnvironment(CurrentDirectory()));
  const std::string& command = args[0];
  if (command == "fields" && args.size() == 1) return Fields();
  if (command == "show" && args.size() == 2) return Show(files, args[1]);
  if (command == "new" && args.size() >= 2) {
    bool force = args[1] == "--force";
    std::size_t first = force ? 2 : 1;
    if (args.size() <= first) {
      std::fputs(kUsage, stderr);
      return kExitUsage;
    }
    return New(files, force, args[first],
               std::vector<std::string>(args.begin() + first + 1, args.end()));
  }
  if (command == "set" && args.size() >= 2) {
    return Set(files, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  std::fputs(kUsage, stderr);
  return kExitUsage;
}
