#include "platform/input/curses_input.h"

#include <curses.h>
#include <poll.h>
#include <term.h>

#include "platform/sys/clock.h"

namespace vh {

namespace {

// First number ncurses is asked to report for the extra sequences; far above the numbers it
// hands out itself for terminfo's extended keys.
constexpr int kExtraKeyBase = 0x4000;

// While data streams in, the main loop asks for a key thousands of times a second. Asking the
// terminal again within this time of finding nothing costs system calls and no operator can
// tell the difference; a wait still drains the terminal every time it is asked.
constexpr std::int64_t kRecheckMicros = 1000;

}  // namespace

CursesInput::CursesInput(TerminalSession& session) : session_(session) {
  AddCursesKeys(decoder_);
  // Extended capabilities: their numbers differ from one TERM to the next.
  for (const auto& [name, key] : ExtendedKeyNames()) {
    const char* seq = tigetstr(name);
    if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
    const int code = key_defined(seq);
    if (code > 0) decoder_.byCurses[code] = key;
  }
  // Sequences terminfo does not list get numbers of their own; ones it does list keep its
  // number, which then means this key too unless already mapped.
  int next = kExtraKeyBase;
  for (const KeySequence& s : ExtraSequences()) {
    const int existing = key_defined(s.bytes.c_str());
    if (existing > 0) {
      decoder_.byCurses.emplace(existing, s.key);
    } else if (existing == 0) {
      define_key(s.bytes.c_str(), next);
      decoder_.byCurses[next] = s.key;
      ++next;
    }
  }
  source_.kind = kWakeKey;
  source_.fd = session.in ? fileno(session.in) : -1;
  source_.events = POLLIN;
  source_.ready = [this] {
    Drain();
    return !queue_.empty();
  };
}

void CursesInput::Drain() {
  if (!session_.active) return;
  for (;;) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
      if (queue_.empty()) lastEmptyDrainMicros_ = MonotonicMicros();
      return;
    }
    if (r == KEY_CODE_YES) {
      const int key = static_cast<int>(ch);
      if (key == KEY_RESIZE) {
        session_.resized = true;
        queue_.push_back(InputEvent{InputKind::kResize});
        continue;
      }
      if (key == KEY_MOUSE) {
        MEVENT ev;
        // A release also arrives as KEY_MOUSE, with nothing to get: ignored.
        if (getmouse(&ev) != OK) continue;
        if (ev.bstate & BUTTON1_PRESSED)
          queue_.push_back(MouseEvent(kMouseLeft, ev.y + 1, ev.x + 1));
        if (ev.bstate & BUTTON3_PRESSED) {
          queue_.push_back(MouseEvent(kMouseRight, ev.y + 1, ev.x + 1));
        }
        continue;
      }
      if (auto e = DecodeCursesKey(decoder_, key)) queue_.push_back(*e);
      continue;
    }
    if (auto e = DecodeCharacter(decoder_, static_cast<char32_t>(ch))) queue_.push_back(*e);
  }
}

std::optional<InputEvent> CursesInput::Read() {
  if (queue_.empty() && MonotonicMicros() - lastEmptyDrainMicros_ >= kRecheckMicros) Drain();
  if (queue_.empty()) return std::nullopt;
  InputEvent e = queue_.front();
  queue_.pop_front();
  return e;
}

bool CursesInput::MousePresent() {
  return session_.active && has_mouse();
}

}  // namespace vh
