// The handler of run-time failures no part handles itself. Only a failed allocation while the
// scrollback buffers are sized runs the scrollback-size recovery (which rewrites the
// configuration); any other failure is reported as "An unexpected error occurred, CODE:" with
// the number of its kind and the source line where it was raised, after the terminal has been
// given back.
//
// CODES (the numbers of the old run-time errors where there is one)
//   Code  Kind
//   5     std::invalid_argument, std::domain_error      illegal function call
//   6     std::overflow_error, std::underflow_error,
//         std::range_error                               overflow
//   7     std::bad_alloc                                 out of memory
//   9     std::out_of_range                              subscript out of range
//   14    std::length_error                              out of string space
//   51    any other std::exception                       internal error
//   n     HostError{n}                                   raised with ThrowHostError
// The line is the one ThrowHostError recorded, 0 for the standard kinds.
#pragma once

#include <stdexcept>
#include <string>

namespace vh {

struct Host;

inline constexpr int kErrorIllegalCall = 5;
inline constexpr int kErrorOverflow = 6;
inline constexpr int kErrorOutOfMemory = 7;
inline constexpr int kErrorSubscript = 9;
inline constexpr int kErrorStringSpace = 14;
inline constexpr int kErrorInternal = 51;

// A programming error raised by the program itself, with the line it was raised on.
class HostError : public std::runtime_error {
 public:
  HostError(int code, const std::string& what, int line)
      : std::runtime_error(what), code(code), line(line) {}
  int code;
  int line;
};

// Throws HostError with the caller's source line.
[[noreturn]] void ThrowHostError(int code, const std::string& what, int line = __builtin_LINE());

// The code and line of a failure, as the table above gives them.
struct ErrorCode {
  int code = kErrorInternal;
  int line = 0;
};
ErrorCode ClassifyError(const std::exception& e);

// The two lines shown for an unexpected failure.
std::string UnexpectedErrorText(const ErrorCode& code);

// The scrollback-size recovery: asks for a smaller size on a cleared screen, saves the
// configuration, and returns the text for the operator once the terminal is back.
std::string RecoverScrollbackSize(Host& host);

}  // namespace vh
