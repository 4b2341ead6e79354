// DOS error numbers and their texts. Every file failure the operator sees is reported with the
// text for a DOS error number, so the Linux file layer translates errno into these numbers.
#pragma once

#include <string>

namespace vh {

// The DOS error numbers the program tests for by value.
inline constexpr int kDosOk = 0;
inline constexpr int kDosOutOfMemory = 7;
inline constexpr int kDosBadFileNumber = 52;
inline constexpr int kDosFileNotFound = 53;
inline constexpr int kDosDeviceIoError = 57;
inline constexpr int kDosFileAlreadyExists = 58;
inline constexpr int kDosDiskFull = 61;
inline constexpr int kDosInputPastEnd = 62;
inline constexpr int kDosBadFileName = 64;
inline constexpr int kDosDeviceUnavailable = 68;
inline constexpr int kDosWriteProtect = 70;
inline constexpr int kDosRenameAcrossDisks = 74;
inline constexpr int kDosAccessDenied = 75;
inline constexpr int kDosPathNotFound = 76;
inline constexpr int kDosInvalidDrive = 77;
inline constexpr int kDosTooManyHandles = 78;
inline constexpr int kDosBufferTooSmall = 83;

// The operator's text for a DOS error number; "Undefined error" for numbers without one.
std::string DosErrorText(int dosError);

// The DOS error number for an errno value. ENOENT gives "File not found"; the caller that knows
// a directory part is missing passes pathMissing to get "Path not found" instead.
int DosErrorFromErrno(int err, bool pathMissing = false);

}  // namespace vh
