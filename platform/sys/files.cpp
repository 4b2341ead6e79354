#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/sys/dos_error.h"
#include "platform/sys/dos_stamp.h"

namespace vh {

namespace {

constexpr std::size_t kReadAheadSize = 4096;
constexpr char kCtrlZ = 26;

// An entry directly under the root needs its own case, because cutting at slash 0 would give an
// empty string.
std::string ParentOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the whole buffer, repeating after short writes and interruptions.
bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// OpenRegularFd's answer for a name that leads to something other than a regular file.
constexpr int kNotRegular = -2;

// Opens a descriptor without waiting for another process (a FIFO's open waits for its other
// end) and keeps it only for a regular file, which then reads and writes as if opened
// normally. Returns it, kNotRegular, or -1 with errno set.
int OpenRegularFd(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  // A write-only open of a FIFO that nobody reads fails at once like this.
  if (fd < 0) return errno == ENXIO ? kNotRegular : -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNotRegular;
  }
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// The umask can be read only by setting it, so it is put back at once. A umask of 022 gives mode
// 0644.
mode_t DefaultFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

LinuxFiles::LinuxFiles(DriveMap drives) : drives_(std::move(drives)) {}

// Closes the descriptors of handles that were not closed through Close.
LinuxFiles::~LinuxFiles() {
  for (auto& [handle, f] : open_)
    ::close(f.fd);
}

// Returns false so that a caller can record the error and leave in one statement; methods with
// another failure value add it after a comma.
bool LinuxFiles::Fail(int dosError) {
  lastError_ = dosError;
  return false;
}

// Takes errno as an argument because the directory check may overwrite it. Operations on a handle
// pass an empty path, which skips that check.
bool LinuxFiles::FailErrno(int err, const std::string& nativePath) {
  bool pathMissing = err == ENOENT && !nativePath.empty() && !IsDirectory(ParentOf(nativePath));
  return Fail(DosErrorFromErrno(err, pathMissing));
}

bool LinuxFiles::Ok() {
  lastError_ = kDosOk;
  return true;
}

// On success lastError_ stays as it was, so the caller has to set it.
LinuxFiles::OpenFile* LinuxFiles::Find(int handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) {
    lastError_ = kDosBadFileNumber;
    return nullptr;
  }
  return &it->second;
}

bool LinuxFiles::Exists(std::string_view name) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError);
  struct stat st;
  if (lstat(p.path.c_str(), &st) != 0) {
    // A missing file is an answer, not an error.
    if (errno == ENOENT || errno == ENOTDIR) {
      Ok();
      return false;
    }
    return FailErrno(errno, p.path);
  }
  Ok();
  // A dangling link is something a new file would replace, so it counts as there.
  if (S_ISLNK(st.st_mode) && stat(p.path.c_str(), &st) != 0) return true;
  return !S_ISDIR(st.st_mode);
}

std::uint32_t LinuxFiles::DosStamp(std::string_view name) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError), 0;
  struct stat st;
  if (stat(p.path.c_str(), &st) != 0) return FailErrno(errno, p.path), 0;
  struct tm t {};
  if (localtime_r(&st.st_mtime, &t) == nullptr || t.tm_year < 80 || t.tm_year > 207) {
    return Fail(kDosAccessDenied), 0;  // DOS counts its years from 1980, for 127 of them
  }
  Ok();
  return PackDosStamp(
      PcDateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec});
}

bool LinuxFiles::SetDosStamp(std::string_view name, std::uint32_t stamp) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError);
  const PcDateTime when = UnpackDosStamp(stamp);
  struct tm t {};
  t.tm_year = when.year - 1900;
  t.tm_mon = when.month - 1;
  t.tm_mday = when.day;
  t.tm_hour = when.hour;
  t.tm_min = when.minute;
  t.tm_sec = when.second;
  t.tm_isdst = -1;
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 ||
      t.tm_sec > 59) {
    return Fail(kDosAccessDenied);  // a stamp no calendar has
  }
  const time_t seconds = mktime(&t);
  if (seconds == static_cast<time_t>(-1)) return Fail(kDosAccessDenied);
  struct timespec times[2];
  times[0].tv_sec = seconds;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (utimensat(AT_FDCWD, p.path.c_str(), times, 0) != 0) return FailErrno(errno, p.path);
  return Ok();
}

std::int64_t LinuxFiles::Size(std::string_view name) {
  NativePath p = ResolveDosPath(drives_, name);
  // Failure is -1, since 0 is the size of an empty file.
  if (p.dosError != 0) return Fail(p.dosError), -1;
  struct stat st;
  if (stat(p.path.c_str(), &st) != 0) return FailErrno(errno, p.path), -1;
  if (S_ISDIR(st.st_mode)) return Fail(kDosAccessDenied), -1;
  Ok();
  return st.st_size;
}

bool LinuxFiles::Create(std::string_view name) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError);
  int fd = OpenPath(p.path, O_WRONLY | O_TRUNC, AtName::kNewFile);
  if (fd < 0) return false;
  ::close(fd);
  return Ok();
}

int LinuxFiles::OpenPath(const std::string& path, int flags, AtName atName) {
  // The name is looked at first so that a device is never opened (opening a serial port
  // raises its control lines); the descriptor's own fstat still settles what it is. A name
  // that changes between the look and the open is looked at again.
  int err = EBUSY;  // a name that keeps changing under us
  for (int attempt = 0; attempt < 4; ++attempt) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT || atName == AtName::kExisting) return FailErrno(errno, path), -1;
      // O_EXCL: a link slipped in since the look is not followed but reported as EEXIST.
      int fd = OpenRegularFd(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW);
      if (fd == kNotRegular) return Fail(kDosAccessDenied), -1;
      if (fd >= 0) return fd;
      err = errno;
      if (err != EEXIST) return FailErrno(err, path), -1;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      if (atName == AtName::kNewFile) {
        // A new file takes the link's place; whatever the link leads to stays as it is.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FailErrno(errno, path), -1;
        continue;
      }
      // Followed only to something that exists: never create a file through a link.
      if (stat(path.c_str(), &st) != 0) return FailErrno(errno, path), -1;
      if (!S_ISREG(st.st_mode)) return Fail(kDosAccessDenied), -1;
      int fd = OpenRegularFd(path, flags);
      if (fd == kNotRegular) return Fail(kDosAccessDenied), -1;
      if (fd < 0) return FailErrno(errno, path), -1;
      return fd;
    }
    if (!S_ISREG(st.st_mode)) return Fail(kDosAccessDenied), -1;
    int fd = OpenRegularFd(path, flags | (atName == AtName::kExisting ? 0 : O_NOFOLLOW));
    if (fd == kNotRegular) return Fail(kDosAccessDenied), -1;
    if (fd >= 0) return fd;
    err = errno;
    // Gone, or turned into a link, since the look.
    if (err != ENOENT && err != ELOOP) return FailErrno(err, path), -1;
  }
  return FailErrno(err, path), -1;
}

int LinuxFiles::Open(std::string_view name, FileMode mode) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError), 0;
  int fd = -1;
  switch (mode) {
    case FileMode::Input:
      fd = OpenPath(p.path, O_RDONLY, AtName::kExisting);
      break;
    case FileMode::Output:
      fd = OpenPath(p.path, O_WRONLY | O_TRUNC, AtName::kNewFile);
      break;
    case FileMode::Append:
      fd = OpenPath(p.path, O_WRONLY | O_APPEND, AtName::kExistingOrCreated);
      break;
    case FileMode::Random:
      fd = OpenPath(p.path, O_RDWR, AtName::kExistingOrCreated);
      break;
  }
  if (fd < 0) return 0;
  int handle = nextHandle_++;
  if (nextHandle_ == INT_MAX) nextHandle_ = 1;
  open_[handle].fd = fd;
  Ok();
  return handle;
}

// Makes at least `count` unread bytes available, reading more as needed. False means end of file
// or a read error; lastError_ changes only for the latter, so the caller must clear it beforehand
// to tell them apart.
bool LinuxFiles::FillReadAhead(OpenFile& f, std::size_t count) {
  while (f.readAhead.size() - f.readPos < count) {
    if (f.atEnd) return false;
    // Bytes already consumed are dropped first, so the buffer does not grow with the file.
    f.readAhead.erase(0, f.readPos);
    f.readPos = 0;
    std::size_t have = f.readAhead.size();
    f.readAhead.resize(have + kReadAheadSize);
    ssize_t n;
    do {
      n = ::read(f.fd, f.readAhead.data() + have, kReadAheadSize);
    } while (n < 0 && errno == EINTR);
    // Cuts the buffer back to the bytes that arrived; the unused room would otherwise pass for
    // file data.
    f.readAhead.resize(have + (n > 0 ? static_cast<std::size_t>(n) : 0));
    // The end is remembered until a Seek or Write clears it, so ReadLine does not look again for
    // data added later.
    if (n == 0) f.atEnd = true;
    if (n < 0) {
      lastError_ = DosErrorFromErrno(errno);
      return false;
    }
  }
  return true;
}

// Moves the kernel's offset back to where the caller is. After 4096 bytes read ahead and 100
// consumed, it seeks back 3996. With nothing unread there is no seek, so descriptors that cannot
// seek pass.
bool LinuxFiles::DropReadAhead(OpenFile& f) {
  std::size_t unread = f.readAhead.size() - f.readPos;
  f.readAhead.clear();
  f.readPos = 0;
  f.atEnd = false;
  if (unread > 0 && ::lseek(f.fd, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
    return FailErrno(errno, {});
  }
  return true;
}

// Returns a DOS error number, with the text in `line` without its line end. A carriage return ends
// a line and takes a following line feed with it; a line feed on its own is kept as text.
int LinuxFiles::ReadLine(int handle, std::size_t maxLen, std::string& line) {
  line.clear();
  OpenFile* f = Find(handle);
  if (f == nullptr) return lastError_;
  if (maxLen == 0) maxLen = 1;
  // Must come before the first FillReadAhead, or an old error would look like a read failure at
  // the end of the file.
  lastError_ = kDosOk;
  bool gotAny = false;
  while (FillReadAhead(*f)) {
    char c = f->readAhead[f->readPos];
    if (c == '\r') {
      ++f->readPos;
      // The line is complete by now, so a failure while looking for the line feed is overwritten
      // with kDosOk.
      if (FillReadAhead(*f) && f->readAhead[f->readPos] == '\n') ++f->readPos;
      return lastError_ = kDosOk;
    }
    // Two bytes are requested to learn whether another follows; if one does, the Control-Z is
    // ordinary text.
    if (c == kCtrlZ && !FillReadAhead(*f, 2)) {
      // A Control-Z as the last byte marks the end of the text.
      if (lastError_ != kDosOk) return lastError_;
      ++f->readPos;
      return lastError_ = gotAny ? kDosOk : kDosInputPastEnd;
    }
    // The character that does not fit stays unread, so the next call goes on from it: with maxLen
    // 4, "ABCDEF" comes as "ABCD" with error 83, then "EF". A line of exactly maxLen characters
    // passes, because its carriage return is tested first.
    if (line.size() == maxLen) return lastError_ = kDosBufferTooSmall;
    line += c;
    gotAny = true;
    ++f->readPos;
  }
  if (lastError_ != kDosOk) return lastError_;
  // A last line without a line end still counts; the call after it reports the end.
  return lastError_ = gotAny ? kDosOk : kDosInputPastEnd;
}

std::int64_t LinuxFiles::Read(int handle, void* buffer, std::size_t n) {
  OpenFile* f = Find(handle);
  if (f == nullptr) return -1;
  char* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  // Bytes that ReadLine has read ahead come first, as the kernel's offset is already past them.
  std::size_t buffered = std::min(n, f->readAhead.size() - f->readPos);
  if (buffered > 0) {
    std::copy_n(f->readAhead.data() + f->readPos, buffered, out);
    f->readPos += buffered;
    done = buffered;
  }
  while (done < n) {
    ssize_t r = ::read(f->fd, out + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return FailErrno(errno, {}), -1;
    }
    // At the end of the file the count is simply smaller than asked, down to 0, and no error is
    // set.
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  Ok();
  return static_cast<std::int64_t>(done);
}

bool LinuxFiles::Write(int handle, const void* data, std::size_t n) {
  OpenFile* f = Find(handle);
  if (f == nullptr) return false;
  // Without this, the data would land where the read-ahead stopped instead of after the last byte
  // the caller consumed.
  if (!DropReadAhead(*f)) return false;
  if (!WriteAll(f->fd, static_cast<const char*>(data), n)) return FailErrno(errno, {});
  return Ok();
}

bool LinuxFiles::Seek(int handle, std::int64_t offset) {
  OpenFile* f = Find(handle);
  if (f == nullptr) return false;
  if (offset < 0) return Fail(82);  // Invalid parameter
  // The target is absolute, so the buffer can be thrown away without first moving back over the
  // unread bytes.
  f->readAhead.clear();
  f->readPos = 0;
  f->atEnd = false;
  if (::lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return FailErrno(errno, {});
  return Ok();
}

bool LinuxFiles::Truncate(int handle, std::int64_t length) {
  OpenFile* f = Find(handle);
  if (f == nullptr) return false;
  if (length < 0) return Fail(82);  // Invalid parameter
  // Bytes read ahead may lie past the new end; reading must not hand them out.
  if (!DropReadAhead(*f)) return false;
  int rc;
  do {
    rc = ::ftruncate(f->fd, static_cast<off_t>(length));
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return Ok();
  // EINVAL here is a handle not open for writing or not a plain file, not a bad name.
  return Fail(errno == EINVAL ? kDosAccessDenied : DosErrorFromErrno(errno));
}

std::int64_t LinuxFiles::Position(int handle) {
  OpenFile* f = Find(handle);
  if (f == nullptr) return -1;
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0) return FailErrno(errno, {}), -1;
  Ok();
  // With the kernel at 4096 and 3996 bytes unread, the caller is at 100.
  return static_cast<std::int64_t>(pos) -
         static_cast<std::int64_t>(f->readAhead.size() - f->readPos);
}

bool LinuxFiles::Close(int handle) {
  OpenFile* f = Find(handle);
  if (f == nullptr) return false;
  int rc = ::close(f->fd);
  // Saved before the erase, which might change errno.
  int err = errno;
  // The entry goes even when close fails, since Linux has released the descriptor by then. For the
  // same reason EINTR counts as success. `f` points into the entry and must not be used after
  // this.
  open_.erase(handle);
  if (rc != 0 && err != EINTR) return FailErrno(err, {});
  return Ok();
}

bool LinuxFiles::Delete(std::string_view name) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError);
  // The check follows links, so a link to a directory is refused as well.
  if (IsDirectory(p.path)) return Fail(kDosAccessDenied);
  if (::unlink(p.path.c_str()) != 0) return FailErrno(errno, p.path);
  return Ok();
}

bool LinuxFiles::Rename(std::string_view from, std::string_view to) {
  NativePath a = ResolveDosPath(drives_, from);
  if (a.dosError != 0) return Fail(a.dosError);
  NativePath b = ResolveDosPath(drives_, to);
  if (b.dosError != 0) return Fail(b.dosError);
  struct stat st;
  // The source is checked first, so a missing source is reported even when the target exists.
  if (lstat(a.path.c_str(), &st) != 0) return FailErrno(errno, a.path);
  // DOS refuses to rename over an existing file; keep that, it protects the operator's files.
  if (a.path != b.path && lstat(b.path.c_str(), &st) == 0) return Fail(kDosFileAlreadyExists);
  // The source is known to exist, so ENOENT is judged by the target's directory.
  if (::rename(a.path.c_str(), b.path.c_str()) != 0) return FailErrno(errno, b.path);
  return Ok();
}

bool LinuxFiles::ReplaceContents(std::string_view name, std::string_view data, LinkUse links) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError);
  std::string target = p.path;
  struct stat lst;
  if (links == LinkUse::kFollow && lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  struct stat old;
  bool exists =
      (links == LinkUse::kFollow ? stat(target.c_str(), &old) : lstat(target.c_str(), &old)) == 0;
  // A link to be replaced has nothing to keep, whatever it leads to.
  if (exists && S_ISLNK(old.st_mode)) exists = false;
  // Only a regular file is replaced; a directory or a device in its place is not ours to swap.
  if (exists && !S_ISREG(old.st_mode)) return Fail(kDosAccessDenied);
  mode_t mode = exists ? (old.st_mode & 07777) : DefaultFileMode();

  std::string dir = ParentOf(target);
  std::string base = target.substr(target.rfind('/') + 1);
  std::string temp = dir + "/." + base + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    int err = errno;
    if (!exists || (err != EACCES && err != EPERM)) return FailErrno(err, target);
    // The directory takes no new file but the file itself may be writable: write it in place.
    // The record is rewritten whole, then cut to its length, so at worst old bytes remain.
    // The target is no link here (followed above, or not to be written through).
    int direct = OpenRegularFd(target, O_WRONLY | O_NOFOLLOW);
    if (direct == kNotRegular) return Fail(kDosAccessDenied);
    if (direct < 0) return FailErrno(errno, target);
    bool ok = WriteAll(direct, data.data(), data.size()) &&
              ::ftruncate(direct, static_cast<off_t>(data.size())) == 0 && ::fsync(direct) == 0;
    int werr = errno;
    ::close(direct);
    return ok ? Ok() : FailErrno(werr, target);
  }
  bool ok = ::fchmod(fd, mode) == 0 || errno == EPERM;
  ok = ok && WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return FailErrno(err, target);
  }
  return Ok();
}

std::int64_t LinuxFiles::FreeSpace(char drive) {
  int index = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (index < 0 || index >= 26 || drives_.roots[index].empty()) return Fail(kDosInvalidDrive), -1;
  struct statvfs vfs;
  if (statvfs(drives_.roots[index].c_str(), &vfs) != 0) return FailErrno(errno, {}), -1;
  Ok();
  // f_bavail leaves out blocks reserved for root and counts in units of f_frsize: 1000 blocks of
  // 4096 give 4096000 bytes.
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::int64_t LinuxFiles::FreeSpaceAt(std::string_view dir) {
  NativePath p = ResolveDosPath(drives_, dir);
  if (p.dosError != 0) return Fail(p.dosError), -1;
  struct statvfs vfs;
  if (statvfs(p.path.c_str(), &vfs) != 0) return FailErrno(errno, p.path), -1;
  Ok();
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::string LinuxFiles::KindOf(std::string_view name) {
  NativePath p = ResolveDosPath(drives_, name);
  if (p.dosError != 0) return Fail(p.dosError), std::string{};
  struct stat st;
  // Where the name leads: a link to a FIFO is as much a FIFO to whoever opens it.
  if (stat(p.path.c_str(), &st) != 0) return Ok(), std::string{};
  Ok();
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a plain file";
}

char LinuxFiles::CurrentDrive() {
  Ok();
  // An empty name has no drive prefix, so the current directory decides.
  return DriveOfName(drives_, "");
}

std::string LinuxFiles::CurrentDirectory() {
  std::vector<char> buf(4096);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return FailErrno(errno, {}), std::string();
    buf.resize(buf.size() * 2);
  }
  Ok();
  return DosDirectoryName(drives_, buf.data());
}

bool LinuxFiles::ChangeDirectory(std::string_view dir) {
  NativePath p = ResolveDosPath(drives_, dir);
  if (p.dosError != 0) return Fail(p.dosError);
  if (::chdir(p.path.c_str()) != 0) {
    // For a directory ENOENT means "Path not found"; the general translation would say "File not
    // found".
    return Fail(errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno));
  }
  return Ok();
}

bool LinuxFiles::MakeDirectory(std::string_view dir) {
  NativePath p = ResolveDosPath(drives_, dir);
  if (p.dosError != 0) return Fail(p.dosError);
  if (::mkdir(p.path.c_str(), 0777) != 0) {
    return Fail(errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno));
  }
  return Ok();
}

std::vector<DirEntry> LinuxFiles::List(std::string_view mask) {
  std::string_view dirPart, pattern = mask;
  std::string_view::size_type sep = mask.find_last_of("\\/");
  if (sep != std::string_view::npos) {
    // The separator stays with the directory part, so "\*.TXT" looks in "\" and not in the current
    // directory.
    dirPart = mask.substr(0, sep + 1);
    pattern = mask.substr(sep + 1);
  } else if (mask.size() >= 2 && mask[1] == ':') {
    dirPart = mask.substr(0, 2);
    pattern = mask.substr(2);
  }
  // A mask that ends in a separator or a bare drive, such as "C:\LOG\", lists everything in it
  // that is not hidden.
  if (pattern.empty()) pattern = "*.*";

  std::vector<DirEntry> out;
  NativePath p = ResolveDosPath(drives_, dirPart.empty() ? std::string_view(".") : dirPart);
  if (p.dosError != 0) return Fail(p.dosError), out;
  DIR* d = opendir(p.path.c_str());
  if (d == nullptr) {
    Fail(errno == ENOENT ? kDosPathNotFound : DosErrorFromErrno(errno));
    return out;
  }
  bool showHidden = !pattern.empty() && pattern[0] == '.';
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (n[0] == '.' && !showHidden) continue;
    if (!MatchesDosMask(n, pattern)) continue;
    DirEntry entry;
    entry.name = std::string(n);
    struct stat st;
    std::string full = p.path + (p.path.back() == '/' ? "" : "/") + entry.name;
    // An entry that stat cannot reach, such as a link without a target, is still listed, with the
    // default size and type.
    if (stat(full.c_str(), &st) == 0) {
      entry.isDirectory = S_ISDIR(st.st_mode);
      entry.size = st.st_size;
    }
    out.push_back(std::move(entry));
  }
  closedir(d);
  // readdir promises no order; sorting by byte value makes the listing repeatable.
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  Ok();
  return out;
}

}  // namespace vh
