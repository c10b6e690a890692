// SPDX-License-Identifier: MIT
#pragma once
// Path conventions of the system the program runs on.

namespace quorvel {

// The separator the program writes, and every one it takes when it reads a
// path (Windows takes "/" too).
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline constexpr const char* PathSeparators = "\\/";
#else
inline constexpr char PathSeparator = '/';
inline constexpr const char* PathSeparators = "/";
#endif

}  // namespace quorvel
