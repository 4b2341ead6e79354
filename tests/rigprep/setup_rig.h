// The set-up program on the fake platform: a scratch directory that is the current directory
// and drive C:, the real file layer on it, scripted keys, and a record of the screen as it
// stood each time the program read a key, so a test can see which question was asked when.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "platform/input/keys.h"
#include "platform/sys/files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/ui_rig.h"

namespace vh::test {

// Passes the scripted events on and keeps the screen each one was read on.
class RecordingInput : public Input {
 public:
  RecordingInput(ScriptedInput& inner, const Screen& screen) : inner_(inner), screen_(screen) {}

  std::optional<InputEvent> Read() override {
    std::optional<InputEvent> e = inner_.Read();
    if (e) shown_.push_back(screen_.grid);
    return e;
  }
  const WaitSource& Source() override { return inner_.Source(); }
  bool MousePresent() override { return true; }

  std::size_t Reads() const { return shown_.size(); }
  // The screen when event n (0-based, in script order) was read; an empty grid past the end.
  const CellGrid& ShownAt(std::size_t n) const {
    static const CellGrid kNone{0, 0, {}};
    return n < shown_.size() ? shown_[n] : kNone;
  }

 private:
  ScriptedInput& inner_;
  const Screen& screen_;
  std::vector<CellGrid> shown_;
};

// The whole screen as text, one row per line.
inline std::string ScreenText(const CellGrid& grid) {
  std::string out;
  for (int row = 1; row <= grid.rows; ++row)
    out += RowText(grid, row) + "\n";
  return out;
}

inline DriveMap DriveCAt(const std::string& dir) {
  DriveMap drives;
  drives.roots[2] = dir;
  return drives;
}

struct SetupRig {
  ScratchDir dir{"rigprep"};
  ScopedCurrentDir cwd{dir.path()};
  UiRig ui;
  LinuxFiles files{DriveCAt(dir.path().string())};
  RecordingInput keys{ui.input, ui.screen};
  Platform& platform = ui.platform;

  SetupRig() {
    platform.files = &files;
    AttachInput(platform, keys);
  }
  // The recording input goes before the rig's own fakes do, so it is taken off the platform
  // while it still exists.
  ~SetupRig() {
    DetachInput(platform);
    platform.files = nullptr;
  }
  SetupRig(const SetupRig&) = delete;
  SetupRig& operator=(const SetupRig&) = delete;

  // The index the next scripted event will have: a mark to look up the screen it is read on.
  std::size_t Mark() const { return scripted_; }

  void Key(int code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      ui.input.Key(code);
      ++scripted_;
    }
  }
  void Enter(int times = 1) { Key(kKeyEnter, times); }
  // A field's preset text rubbed out and replaced.
  void Retype(std::string_view text, int rubOut = 8) {
    Key(kKeyBackspace, rubOut);
    Type(text);
  }
  void Type(std::string_view text) {
    ui.input.Text(text);
    scripted_ += text.size();
  }
  // The second button of a message box, the third.
  void Second() {
    Key(kKeyTab);
    Enter();
  }
  void Third() {
    Key(kKeyTab, 2);
    Enter();
  }

  std::string Shown(std::size_t mark) const { return ScreenText(keys.ShownAt(mark)); }
  bool AllKeysRead() const { return ui.input.Left() == 0; }

 private:
  std::size_t scripted_ = 0;
};

}  // namespace vh::test
