// SPDX-License-Identifier: MIT
#pragma once
// The Windows side of texts: the program keeps UTF-8 inside and hands the
// system UTF-16 at every call; the system's errors become the same reasons
// the other builds give, so that a message reads alike everywhere.

#include <string>

namespace quorvel {

// UTF-8 to UTF-16; a byte that is no UTF-8 becomes U+FFFD, so such a name
// names no file rather than another one.
std::wstring WideText(const std::string& text);
// UTF-16 to UTF-8.
std::string Utf8Text(const std::wstring& text);
std::string Utf8Text(const wchar_t* text);

// The reason for a Win32 error code (GetLastError): the C library's text for
// the errors that have one there, else the system's own message.
std::string WindowsReason(unsigned long error);
// The C library's error number nearest to a Win32 error code.
int ErrnoOfWindowsError(unsigned long error);

// The text of a path for the system: both separators are taken, and a long
// path gets the prefix that lifts the 260-character limit.
std::wstring SystemPath(const std::string& path);

}  // namespace quorvel
