// Any bytes at all as a configuration file: loading never crashes or reads past the end, and a
// loaded record gives every user field values inside their limits.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "config/config_fields.h"
#include "config/config_file.h"
#include "config/config_limits.h"
#include "platform/sys/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vh;
  static const std::string path = "/tmp/vh-config-fuzz-" + std::to_string(::getpid()) + ".cfg";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  LinuxFiles files{DriveMap{}};
  Config cfg;
  SetConfigDefaults(cfg);
  ConfigLoadResult r = LoadConfig(files, path, cfg);
  if (r.outcome == ConfigLoadOutcome::Loaded) {
    for (const ConfigField& field : ConfigFields())
      FormatConfigField(cfg, field);
    WindowLines w = UsableWindowLines(cfg);
    if (w.transmit + w.monitor + w.hf + 7 > UsableScreenLines(cfg)) std::abort();
    if (ConnectionChannelCount(cfg) > kMaxConnectionChannels) std::abort();
    if (ConfigBytes(cfg) != std::string(reinterpret_cast<const char*>(data), kConfigSize)) {
      std::abort();
    }
  }
  std::remove(path.c_str());
  return 0;
}
