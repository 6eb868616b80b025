// Formatting in the classic 16-bit style of the failure boxes' formats: the
// `l` size reads a 32-bit value (where the C library would read a 64-bit long).
#pragma once
#include <cstdarg>
#include <cstddef>

namespace tonekit {

// Supports %[-#0 +][width][.precision][l|h](d|i|u|x|X|c|s) and %%; any other
// conversion is copied as text and reads no value. Writes at most size - 1
// characters and a terminating zero (size >= 1); returns the length written.
size_t classicFormat(char* out, size_t size, const char* format, va_list values);

}  // namespace tonekit
