/*
 * Translates in two independent steps: a switch turns errno into a DOS error number, and a table
 * search turns such a number into text. Several errno values share one number, so the original
 * cause cannot be recovered from it. For example, EDQUOT becomes 61, which reads "Disk is full".
 */
#include "platform/sys/dos_error.h"

#include <cerrno>

namespace vh {

namespace {

struct DosErrorEntry {
  int number;
  const char* text;
};

// Searched from the top until a number matches, so the order is free but each number should appear
// once. There is no entry for 0, so kDosOk would read as "Undefined error".
constexpr DosErrorEntry kDosErrors[] = {
    {7, "Out of memory"},          {14, "Out of string space"},
    {25, "Device fault"},          {27, "Out of paper"},
    {52, "Bad file number"},       {53, "File not found"},
    {57, "Device I/O error"},      {58, "File already exists"},
    {61, "Disk is full"},          {62, "Input past end"},
    {64, "Bad filename"},          {67, "Directory is full"},
    {68, "Device unavailable"},    {70, "Write protect violation"},
    {71, "Drive not ready"},       {72, "Disk media error"},
    {73, "Network not installed"}, {74, "Rename across disks"},
    {75, "Access denied"},         {76, "Path not found"},
    {77, "Invalid drive spec"},    {78, "Too many handles"},
    {79, "Bad FAT image"},         {80, "Invalid time data"},
    {81, "Invalid date data"},     {82, "Invalid parameter"},
    {83, "Buffer too small"},      {84, "Current directory renamed"},
    {85, "Locking conflict"},      {86, "Sharing conflict"},
    {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
};

}  // namespace

std::string DosErrorText(int dosError) {
  for (const DosErrorEntry& e : kDosErrors) {
    if (e.number == dosError) return e.text;
  }
  return "Undefined error";
}

int DosErrorFromErrno(int err, bool pathMissing) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      // The hint counts for ENOENT alone; ENOTDIR already says that a directory part is wrong.
      return pathMissing ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kDosAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDosDiskFull;
    case EROFS:
      return kDosWriteProtect;
    case EEXIST:
    case ENOTEMPTY:
      return kDosFileAlreadyExists;
    case EMFILE:
    case ENFILE:
      return kDosTooManyHandles;
    case EIO:
      return kDosDeviceIoError;
    case ENOMEM:
      return kDosOutOfMemory;
    case EBADF:
      return kDosBadFileNumber;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kDosBadFileName;
    case EXDEV:
      return kDosRenameAcrossDisks;
    case ENXIO:
    case ENODEV:
      return kDosDeviceUnavailable;
    case EBUSY:
    case ETXTBSY:
      return 86;  // Sharing conflict
    default:
      // An errno without a case still becomes an error, so no nonzero value can come out as
      // kDosOk.
      return kDosDeviceIoError;
  }
}

}  // namespace vh
