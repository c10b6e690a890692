// SPDX-License-Identifier: MIT
#pragma once
// Where a converter's output ends up: a file that appears whole or not at
// all (AtomicFileWriter), or a stream such as standard output
// (StreamWriter). The output sink hands its windows to either.

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvel {

class OutputTarget {
public:
    virtual ~OutputTarget() = default;

    // Appends to what was written; after a failure every later write fails
    // too, and Commit reports the first reason.
    virtual bool Write(const void* data, std::size_t count) = 0;
    // Overwrites bytes already written, at offset from the output's start.
    virtual bool WriteAt(std::int64_t offset, const void* data, std::size_t count) = 0;
    // The output is whole: puts it in place; false, with a reason, when it
    // could not be written.
    virtual bool Commit() = 0;
    virtual const std::string& Reason() const = 0;
};

}  // namespace quorvel
