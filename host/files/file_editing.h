// The file commands of the File menu: editing a buffer file or any text file in the
// full-screen editor, and deleting a file; plus the text loader and saver they use, which work
// on a text as an array of lines (CP437 bytes, no line ends) and are free for others to use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"

namespace vh {

struct Host;
class Files;

// The largest file the editor takes, and the memory it wants free beyond the file's size.
inline constexpr std::int64_t kEditMaxFileSize = 65534;
inline constexpr std::int64_t kEditMemoryReserve = 66000;
// Lines made room for beyond an existing file's, and for a new file.
inline constexpr int kEditSpareLines = 100;
inline constexpr int kEditNewFileLines = 500;

// The editor's text colour: the configured one on a colour display, white on black otherwise.
std::uint8_t EditorAttribute(const Host& host);

// The buffer directory as configured (BufferDir trimmed), to be joined with a file name by
// JoinDosPath.
std::string BufferDirectory(const Config& config);

// Reads a text file into `lines`, one entry per line ended by CR LF (or a lone CR), whole
// however long. Returns 0, or the DOS error of the open or the read (`lines` then holds what
// was read before it). Reading stops after the file's first 1 MiB; `cut` (when given) then
// says so and `lines` holds what was read.
int LoadTextLines(Files& files, std::string_view name, std::vector<std::string>& lines,
                  bool* cut = nullptr);

// Cuts every line of 256 or more bytes in two: after its first LF when that is among its first
// 255 bytes, else after 255 bytes. The rest becomes the next line and is cut again while it is
// still too long, so no line is left longer than the editor takes.
void SplitLongLines(std::vector<std::string>& lines);

// The bytes a saved text has: each line followed by CR LF, up to the last line that is not
// empty (nothing at all when every line is empty).
std::string TextLinesContents(const std::vector<std::string>& lines);

// Writes the lines as TextLinesContents gives them, replacing the file whole: a save that
// fails leaves the file as it was. False on failure, the DOS error in files.LastError().
bool SaveTextLines(Files& files, std::string_view name, const std::vector<std::string>& lines);

// "Edit Xmit Buffers": asks for a buffer file's name and edits it in the buffer directory.
void EditBuffer(Host& host);

// "Edit File": edits the file `name` in `dir` (both may be empty: the name is then asked for,
// or picked from a directory listing) and offers to save a changed text. `cancelled` is set
// when the operator backed out: no name given or picked, "Create" declined for a missing
// file, or the box for a new name cancelled.
void EditFile(Host& host, const std::string& dir, const std::string& name, bool& cancelled);

// "Delete File": asks for a name (or picks one) and deletes the file after asking.
void DeleteFile(Host& host);

}  // namespace vh
