// The small file dialogs every file command uses: the file-name or path box, the directory
// picker, and the DOS file-name test.
#pragma once

#include <string>
#include <string_view>

namespace vh {

struct Host;

// Path mode and file-name mode of AskFileName; the mode becomes kAskCancelled on a cancel.
inline constexpr int kAskFileName = 0;
inline constexpr int kAskPath = 1;
inline constexpr int kAskCancelled = -1;

// The file-name input box: `text` is the preset on entry and the answer on return (trimmed; a
// path gets its closing backslash). `mode` is kAskPath or kAskFileName on entry and becomes 0,
// or kAskCancelled with an empty text when the operator cancels.
void AskFileName(Host& host, std::string& text, int& mode);

// The directory picker: asks for a path and mask, lists the matching files and returns the one
// chosen with its directory part, or an empty text.
std::string PickFromDirectory(Host& host);

// The DOS file-name test: drive, directories, one full stop per part, no forbidden character.
bool IsValidFileName(std::string_view name);

}  // namespace vh
