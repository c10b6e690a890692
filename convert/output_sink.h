// SPDX-License-Identifier: MIT
#pragma once
// Where a converter's output goes as it is built. With a writer, the bytes
// wait in a window of the buffer and go to the writer whenever it fills, so
// that an output never has to fit in memory; without one, the buffer holds
// the whole output (a converter run on its own, the check report, tests).

#include <cstdint>

#include "convert/byte_buffer.h"
#include "convert/input_source.h"
#include "platform/output_target.h"

namespace quorvel {

class OutputSink {
public:
    // Window and length are the job's OutBuf and OutLen: the bytes not yet
    // handed to the writer (all of them without one), and the length of the
    // whole output built so far.
    OutputSink(ByteBuffer& window, std::int64_t& length) : window_(window), length_(length) {}

    // A streamed output is handed over in pieces of this size.
    static constexpr std::int64_t Window = std::int64_t{256} << 10;

    // Begins a new, empty output that goes to writer (nullptr: kept in memory),
    // watched by no progress.
    void Start(OutputTarget* writer);
    // Every window handed to the writer from now on is counted to progress,
    // after done bytes of work before it, as bytes of an output expected to
    // be about expected bytes long (an output that grows past it counts as
    // that much).
    void Report(const ProgressWatch* progress, std::int64_t done, std::int64_t expected) {
        progress_ = progress;
        doneBefore_ = done;
        expected_ = expected;
        reported_ = handedOver_;
    }
    // Begins a new, empty output that nobody keeps: only a window of it is
    // held at a time (the check report watches a converter's scan).
    void Discard() {
        Start(nullptr);
        discard_ = true;
    }
    OutputTarget* Writer() const { return writer_; }
    std::int64_t Length() const { return length_; }
    // A converter's output begins empty, also when the converter runs on
    // its own without a Start.
    void Restart() {
        length_ = 0;
        handedOver_ = 0;
    }

    void Append(std::uint8_t byte) {
        Reserve(1);
        window_[length_++ - handedOver_] = byte;
    }
    // A long run of bytes goes straight from where it is to the writer.
    void Append(const std::uint8_t* bytes, std::int64_t count);

    // Room for count more bytes at End(), for a converter that writes them
    // itself and then says where it stopped with Commit.
    void Reserve(std::int64_t count) {
        if (length_ - handedOver_ + count > window_.size() || (Streamed() && length_ - handedOver_ + count > Window))
            MakeRoom(count);
    }
    std::uint8_t* End() { return window_.data() + (length_ - handedOver_); }
    void Commit(const std::uint8_t* end) { length_ = handedOver_ + (end - window_.data()); }

    // Overwrites bytes already built, at an offset from the output's start.
    void Patch(std::int64_t offset, const std::uint8_t* bytes, std::int64_t count);
    // Hands what is left in the window to the writer. A write that fails is
    // remembered by the writer and reported when the output is committed, so
    // the conversion goes on to its end and shows its own messages.
    void Finish();

private:
    bool Streamed() const { return writer_ || discard_; }
    void MakeRoom(std::int64_t count);
    // Tells progress of the output handed over, once a window's worth more
    // has gone since it was last told.
    void HandedOver() {
        if (!progress_ || handedOver_ - reported_ < ReportStep) return;
        reported_ = handedOver_;
        (*progress_)(doneBefore_ + (handedOver_ < expected_ ? handedOver_ : expected_), doneBefore_ + expected_);
    }
    static constexpr std::int64_t ReportStep = std::int64_t{64} << 10;

    ByteBuffer& window_;
    std::int64_t& length_;
    std::int64_t handedOver_ = 0;
    OutputTarget* writer_ = nullptr;
    bool discard_ = false;
    const ProgressWatch* progress_ = nullptr;
    std::int64_t doneBefore_ = 0;
    std::int64_t reported_ = 0;
    std::int64_t expected_ = 0;
};

}  // namespace quorvel
