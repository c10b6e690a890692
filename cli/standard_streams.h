// SPDX-License-Identifier: MIT
#pragma once
// Descriptors 0, 1 and 2 as the program relies on them.

#include <array>
#include <streambuf>
#include <string>

namespace quorvel {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens later takes one of them and gets its messages.
void OpenClosedStandardDescriptors();

// What the program does first: the closed descriptors opened as above; the
// three streams carry bytes as they are (Windows would otherwise turn a line
// feed into CR LF and stop reading at 1A); a write past the file-size limit
// fails, and that output is reported, rather than the process dying.
void PrepareStandardStreams();

// A stream buffer on a descriptor that remembers why a write failed, so that
// a report that could not be written is not taken for one that was.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd);
    ~DescriptorOutput() override;
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // Writes out what is buffered; false with the system's reason when any
    // of the text could not be written.
    bool Finish(std::string& reason);

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool WriteBuffered();

    int fd_;
    std::array<char, 64 * 1024> buffer_{};
    int error_ = 0;  // errno of the first failed write
};

}  // namespace quorvel
