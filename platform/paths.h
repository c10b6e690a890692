#pragma once
// Path conventions of the system the program runs on.

namespace quorvel {

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

}  // namespace quorvel
