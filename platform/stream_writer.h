// SPDX-License-Identifier: MIT
#pragma once
// An output written to a descriptor that cannot be read back or sought, as
// standard output on a pipe or a terminal is.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_target.h"

namespace quorvel {

class StreamWriter final : public OutputTarget {
public:
    // With hold, every byte waits in memory until Commit: an output whose
    // start is written again at its end (a MIDI file's track length), or
    // one that a later fault of the input would make void, reaches the
    // stream whole or not at all. Without it, bytes go out as they come.
    StreamWriter(int fd, bool hold) : fd_(fd), hold_(hold) {}

    bool Write(const void* data, std::size_t count) override;
    // Only bytes still held can be overwritten; the rest have gone.
    bool WriteAt(std::int64_t offset, const void* data, std::size_t count) override;
    // Writes what is held. The descriptor stays open.
    bool Commit() override;
    const std::string& Reason() const override { return reason_; }

private:
    bool Send(const std::uint8_t* bytes, std::size_t count);

    int fd_;
    bool hold_;
    std::vector<std::uint8_t> held_;
    bool failed_ = false;
    std::string reason_;
};

}  // namespace quorvel
