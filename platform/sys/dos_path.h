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

}  // namespace vh
