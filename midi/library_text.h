// SPDX-License-Identifier: MIT
#pragma once
// What the C libraries under the port layer (libasound, libjack) would print
// to stderr, kept instead for the reason of a failure: the libraries never
// print, only the front end does.

#include <string>

namespace quorvel::midi {

// Sets the libraries' error handlers once; every open of a system calls it.
void QuietLibraries();
// The first complaint since the last call (the cause; what follows are its
// consequences), and forgets it; empty when there was none.
std::string TakeLibraryText();
// reason, with the libraries' complaint in brackets when there is one.
std::string WithLibraryText(std::string reason);

}  // namespace quorvel::midi
