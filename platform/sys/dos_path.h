// DOS-style file names on Linux. The operator and the configuration speak in DOS names
// ("C:\BUFFERS\BUFFER1.PAC", "HOST.QCK"); this module maps them onto native paths:
//   - "\" and "/" are both separators;
//   - a drive prefix "X:" names the directory in VARNHOLD_DRIVE_X, "C:" defaulting to the
//     directory the program was started in; an unmapped drive is DOS error 77;
//   - every path part that exists is found exactly, else case-insensitively, so "HOST.QCK"
//     finds "host.qck"; only the parts that do not exist yet keep the spelling given.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vh {

// The native directory behind each drive letter (index 0 = A:); empty when unmapped.
struct DriveMap {
  std::array<std::string, 26> roots;
};

// Drives from VARNHOLD_DRIVE_A .. VARNHOLD_DRIVE_Z; C: is startDir unless the environment says
// otherwise.
DriveMap DriveMapFromEnvironment(const std::string& startDir);

// A resolved name: the native path, or the DOS error that stopped the mapping.
struct NativePath {
  int dosError = 0;
  std::string path;
};

// Maps a DOS-style name onto a native path (see the file comment). An empty name is DOS error
// 64 (bad file name).
NativePath ResolveDosPath(const DriveMap& drives, std::string_view name);

// The drive letter a name refers to: its "X:" prefix, else the drive whose directory holds the
// current directory, else 'C'.
char DriveOfName(const DriveMap& drives, std::string_view name);

// How the operator sees a native directory: "C:\SUB\DIR" inside a mapped drive (the longest
// root wins), else the native path itself.
std::string DosDirectoryName(const DriveMap& drives, const std::string& nativeDir);

// Whether a file name matches a DOS wildcard mask ("*.*", "BUFFER?.PAC", "*.TXT"), ignoring
// case. A mask with a full stop matches the name and extension parts separately, so "*.*"
// also matches names without an extension; a mask without one matches the whole name.
bool MatchesDosMask(std::string_view fileName, std::string_view mask);

// ASCII case-insensitive equality, as DOS compares names.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A configured directory and a file name as one name. A directory stored without its closing
// separator ("C:\RX") still names that directory, so one is put between; an empty directory
// gives the name alone (the current directory) and a drive alone ("C:") none (that drive's
// current directory).
std::string JoinDosPath(std::string_view dir, std::string_view name);

// The directory part of a name, as JoinDosPath takes it back: up to its last separator, else
// its drive ("C:"), else empty.
std::string DosDirectoryPart(std::string_view name);

// A name as one absolute, upper-cased DOS name with "\" as its only separator and "." and
// ".." taken out, for telling whether two names reach the same file the way ResolveDosPath
// finds them. A relative name lies under `currentDir` (as the file layer reports the current
// directory, "C:\RADIO"); "X:NAME" under it too when it is on drive X, else under X's root.
std::string ComparableDosName(std::string_view currentDir, std::string_view name);

}  // namespace vh
