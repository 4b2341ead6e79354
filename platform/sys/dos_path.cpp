#include "platform/sys/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/sys/dos_error.h"

namespace vh {

namespace {

std::string CurrentNativeDirectory() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Whether `path` lies inside directory `root` (or is it).
bool IsInside(const std::string& path, const std::string& root) {
  if (root.empty()) return false;
  std::string r = root;
  while (r.size() > 1 && r.back() == '/')
    r.pop_back();
  if (path == r) return true;
  if (r == "/") return !path.empty() && path[0] == '/';
  return path.size() > r.size() && path.compare(0, r.size(), r) == 0 && path[r.size()] == '/';
}

// The existing entry of `dir` whose name equals `part` ignoring case; empty when there is none.
// An exact match is preferred, then the first case-insensitive one in name order, so the
// choice does not depend on the order the directory happens to list.
std::string FindEntryIgnoringCase(const std::string& dir, const std::string& part) {
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (n == part) {
      best = part;
      break;
    }
    if (EqualsIgnoringCase(n, part) && (best.empty() || n < best)) best = n;
  }
  closedir(d);
  return best;
}

void AppendPart(std::string& path, const std::string& part) {
  if (path.empty() || path.back() != '/') path += '/';
  path += part;
}

void RemoveLastPart(std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    path = "/";
  } else {
    path.erase(slash);
  }
}

bool IsDriveLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

DriveMap DriveMapFromEnvironment(const std::string& startDir) {
  DriveMap drives;
  drives.roots[2] = startDir;
  for (int i = 0; i < 26; ++i) {
    std::string var = "VARNHOLD_DRIVE_";
    var += static_cast<char>('A' + i);
    if (const char* v = std::getenv(var.c_str()); v != nullptr && *v != '\0') {
      drives.roots[i] = v;
    }
  }
  return drives;
}

NativePath ResolveDosPath(const DriveMap& drives, std::string_view name) {
  if (name.empty()) return {kDosBadFileName, {}};
  std::string rest(name);
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }

  std::string base;
  if (rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0])) {
    int drive = std::toupper(static_cast<unsigned char>(rest[0])) - 'A';
    const std::string& root = drives.roots[drive];
    if (root.empty()) return {kDosInvalidDrive, {}};
    rest.erase(0, 2);
    if (!rest.empty() && rest[0] == '/') {
      base = root;
    } else {
      // "C:NAME" is relative to the current directory when that lies on the drive.
      std::string cwd = CurrentNativeDirectory();
      base = IsInside(cwd, root) ? cwd : root;
    }
  } else if (rest[0] == '/') {
    base = "/";
  } else {
    base = CurrentNativeDirectory();
  }

  std::string path = base;
  bool existing = PathExists(path);
  std::string::size_type pos = 0;
  while (pos <= rest.size()) {
    std::string::size_type slash = rest.find('/', pos);
    if (slash == std::string::npos) slash = rest.size();
    std::string part = rest.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      RemoveLastPart(path);
      existing = PathExists(path);
      continue;
    }
    if (existing) {
      std::string found = FindEntryIgnoringCase(path, part);
      if (!found.empty()) {
        AppendPart(path, found);
        continue;
      }
      existing = false;
    }
    AppendPart(path, part);
  }
  return {kDosOk, path};
}

char DriveOfName(const DriveMap& drives, std::string_view name) {
  if (name.size() >= 2 && name[1] == ':' && IsDriveLetter(name[0])) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  std::string cwd = CurrentNativeDirectory();
  int best = -1;
  std::size_t bestLen = 0;
  for (int i = 0; i < 26; ++i) {
    if (IsInside(cwd, drives.roots[i]) && drives.roots[i].size() > bestLen) {
      best = i;
      bestLen = drives.roots[i].size();
    }
  }
  return best < 0 ? 'C' : static_cast<char>('A' + best);
}

std::string DosDirectoryName(const DriveMap& drives, const std::string& nativeDir) {
  int best = -1;
  std::size_t bestLen = 0;
  for (int i = 0; i < 26; ++i) {
    const std::string& root = drives.roots[i];
    if (IsInside(nativeDir, root) && root.size() > bestLen) {
      best = i;
      bestLen = root.size();
    }
  }
  if (best < 0) return nativeDir;
  std::string root = drives.roots[best];
  while (root.size() > 1 && root.back() == '/')
    root.pop_back();
  std::string tail = nativeDir.substr(root == "/" ? 0 : root.size());
  std::string out;
  out += static_cast<char>('A' + best);
  out += ':';
  if (tail.empty()) tail = "/";
  for (char c : tail)
    out += (c == '/') ? '\\' : c;
  return out;
}

namespace {

// Glob match of one name part with "*" and "?", ignoring case.
bool MatchPart(std::string_view s, std::string_view p) {
  std::size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || std::toupper(static_cast<unsigned char>(p[pi])) ==
                                              std::toupper(static_cast<unsigned char>(s[si])))) {
      ++si;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*')
    ++pi;
  return pi == p.size();
}

void SplitAtLastDot(std::string_view s, std::string_view& stem, std::string_view& ext) {
  std::string_view::size_type dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    stem = s;
    ext = {};
  } else {
    stem = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

}  // namespace

bool MatchesDosMask(std::string_view fileName, std::string_view mask) {
  if (mask.find('.') == std::string_view::npos) return MatchPart(fileName, mask);
  std::string_view maskStem, maskExt, stem, ext;
  SplitAtLastDot(mask, maskStem, maskExt);
  SplitAtLastDot(fileName, stem, ext);
  return MatchPart(stem, maskStem) && MatchPart(ext, maskExt);
}

namespace {

bool IsDosSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && IsDriveLetter(name[0]);
}

// Upper case with "\" as the only separator.
std::string UpperWithBackslashes(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    c = IsDosSeparator(c) ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string JoinDosPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty() && !IsDosSeparator(out.back()) && out.back() != ':') out += '\\';
  out += name;
  return out;
}

std::string DosDirectoryPart(std::string_view name) {
  const std::string_view::size_type sep = name.find_last_of("\\/");
  if (sep != std::string_view::npos) return std::string(name.substr(0, sep + 1));
  const std::string_view::size_type colon = name.find(':');
  if (colon != std::string_view::npos) return std::string(name.substr(0, colon + 1));
  return {};
}

std::string ComparableDosName(std::string_view currentDir, std::string_view name) {
  const std::string cur = UpperWithBackslashes(currentDir);
  const std::string given = UpperWithBackslashes(name);
  std::string full;
  if (HasDrive(given)) {
    const std::string rest = given.substr(2);
    if (!rest.empty() && rest[0] == '\\') {
      full = given;
    } else if (HasDrive(cur) && cur[0] == given[0]) {
      full = cur + '\\' + rest;
    } else {
      full = given.substr(0, 2) + '\\' + rest;
    }
  } else if (!given.empty() && given[0] == '\\') {
    full = (HasDrive(cur) ? cur.substr(0, 2) : std::string()) + given;
  } else {
    full = cur + '\\' + given;
  }

  std::string out = HasDrive(full) ? full.substr(0, 2) : std::string();
  std::vector<std::string> parts;
  std::string::size_type pos = out.size();
  while (pos <= full.size()) {
    std::string::size_type sep = full.find('\\', pos);
    if (sep == std::string::npos) sep = full.size();
    std::string part = full.substr(pos, sep - pos);
    pos = sep + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return out + '\\';
  for (const std::string& part : parts)
    out += '\\' + part;
  return out;
}

}  // namespace vh
