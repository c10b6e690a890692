// SPDX-License-Identifier: MIT
#pragma once
// The exception types that the platform facilities raise. Front ends catch
// Exception (or std::exception) where an event handler or the command line
// ends and show the message; the converters themselves catch nothing.

#include <stdexcept>
#include <string>

namespace quorvel {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message), message_(message) {}
    // The whole message; what() ends at a NUL that a file's bytes put in it.
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// A text that is no valid number: "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be opened for reading: "Cannot open file "%s". reason".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be created or written: "Cannot create file "%s". reason".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A settings file that could not be written: "Unable to write to %s".
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// The message of the exception being handled, as a top-level handler shows
// it: "Out of memory" for a failed allocation, "Unknown error" for what is no
// std::exception. Call it only inside a catch block.
std::string CurrentExceptionMessage();

}  // namespace quorvel
