/*
 * Pins two tables: the message text for a DOS error number and the DOS number for an errno.
 */
#include "platform/sys/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vh {
namespace {

TEST(DosError, TextsOfTheNumbers) {
  struct Case {
    int number;
    const char* text;
  };
  // The last three, 0, 54 and -1, have no text of their own and must give the fallback.
  for (Case c :
       {Case{7, "Out of memory"}, Case{53, "File not found"}, Case{61, "Disk is full"},
        Case{62, "Input past end"}, Case{64, "Bad filename"}, Case{75, "Access denied"},
        Case{76, "Path not found"}, Case{77, "Invalid drive spec"}, Case{83, "Buffer too small"},
        Case{100, "Insufficient number of elements"}, Case{0, "Undefined error"},
        Case{54, "Undefined error"}, Case{-1, "Undefined error"}}) {
    EXPECT_EQ(DosErrorText(c.number), c.text) << c.number;
  }
}

TEST(DosError, ErrnoMapping) {
  struct Case {
    int err;
    bool pathMissing;
    int dos;
  };
  // The flag splits ENOENT: 53 when the file itself is absent, 76 when a directory on the way is.
  // ENOTDIR gives 76 even without the flag.
  const Case cases[] = {
      {0, false, 0},       {ENOENT, false, 53}, {ENOENT, true, 76},        {ENOTDIR, false, 76},
      {EACCES, false, 75}, {EPERM, false, 75},  {ENOSPC, false, 61},       {EFBIG, false, 61},
      {EROFS, false, 70},  {EEXIST, false, 58}, {EMFILE, false, 78},       {EIO, false, 57},
      {ENOMEM, false, 7},  {EBADF, false, 52},  {ENAMETOOLONG, false, 64}, {EXDEV, false, 74},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorFromErrno(c.err, c.pathMissing), c.dos) << "errno " << c.err;
  }
}

}  // namespace
}  // namespace vh
