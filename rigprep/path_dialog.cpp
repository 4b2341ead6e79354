#include "rigprep/path_dialog.h"

#include <cctype>

#include "platform/sys/files.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/text_layout.h"
#include "rigprep/setup_dialogs.h"

namespace vh {

namespace {

constexpr std::size_t kPathLength = 50;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// "D:", "D:\" and "D:/" name a drive or its root.
bool NamesDrive(const std::string& entry) {
  const std::size_t n = entry.size();
  if (n >= 1 && entry[n - 1] == ':') return true;
  return n >= 2 && IsSeparator(entry[n - 1]) && entry[n - 2] == ':';
}

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The separator an accepted directory is closed with: the one the entry is written in.
char SeparatorFor(const std::string& entry) {
  const bool slashes = entry.find('/') != std::string::npos;
  const bool backslashes = entry.find('\\') != std::string::npos;
  return slashes && !backslashes ? '/' : '\\';
}

enum class Missing { kCreated, kAskAgain, kTakeAnyway };

// The box for a directory that does not exist, and what the operator made of it.
Missing AskAboutMissing(Platform& platform, Files& files, const std::string& entry) {
  const int choice = AskBox(platform, Box("Directory " + entry + " does not exist.", 8, 10, 10, 70,
                                          {"Create", "Re-enter", "Continue"}));
  if (choice == 2) return Missing::kAskAgain;
  if (choice == 3) return Missing::kTakeAnyway;
  if (files.MakeDirectory(entry)) return Missing::kCreated;
  AskBox(platform, Box("Can't create " + entry, 8, 10, 10, 70, {"OK", "", ""}));
  return Missing::kAskAgain;
}

}  // namespace

std::string AskPath(Platform& platform, std::string_view prompt, std::string_view stored) {
  Files& files = *platform.files;
  InputBoxSpec ask;
  ask.title = "Set Path";
  ask.note = std::string(prompt);
  ask.prompt = "Path (EX: C:\\HOST\\):  ";
  ask.preset = Trim(stored);
  ask.width = 25;
  ask.maxLength = static_cast<int>(kPathLength);
  // A directory is added to ("C:\" and then "HOST"), so typing goes on after the stored path.
  ask.presetMarked = false;
  for (;;) {
    std::string entry = InputBox(platform, ask).text;
    if (NamesDrive(entry)) return entry.substr(0, kPathLength);

    if (!entry.empty() && IsSeparator(entry.back())) entry.pop_back();
    entry = Upper(entry);
    const std::string before = files.CurrentDirectory();
    if (!files.ChangeDirectory(entry) &&
        AskAboutMissing(platform, files, entry) == Missing::kAskAgain) {
      continue;
    }
    // Created, taken anyway or there already: the current directory goes back to where it was.
    files.ChangeDirectory(before);
    entry += SeparatorFor(entry);
    return entry.substr(0, kPathLength);
  }
}

}  // namespace vh
