// SPDX-License-Identifier: MIT
#include "convert/output_sink.h"

namespace quorvel {

void OutputSink::Start(OutputTarget* writer) {
    writer_ = writer;
    discard_ = false;
    length_ = 0;
    handedOver_ = 0;
    progress_ = nullptr;
}

void OutputSink::Append(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0) return;
    if (Streamed() && count >= Window) {
        Finish();
        if (writer_) writer_->Write(bytes, ByteCount(count));
        handedOver_ += count;
        length_ += count;
        HandedOver();
        return;
    }
    Reserve(count);
    CopyBytes(End(), bytes, count);
    length_ += count;
}

void OutputSink::Patch(std::int64_t offset, const std::uint8_t* bytes, std::int64_t count) {
    if (offset >= handedOver_) {
        CopyBytes(window_.data() + (offset - handedOver_), bytes, count);
        return;
    }
    Finish();
    if (writer_) writer_->WriteAt(offset, bytes, ByteCount(count));
}

void OutputSink::Finish() {
    const std::int64_t waiting = length_ - handedOver_;
    if (!Streamed() || waiting == 0) return;
    if (writer_) writer_->Write(window_.data(), ByteCount(waiting));
    handedOver_ = length_;
    HandedOver();
}

void OutputSink::MakeRoom(std::int64_t count) {
    std::int64_t needed = length_ - handedOver_ + count;
    if (Streamed()) {
        Finish();
        // A window smaller than its size would hand over every few bytes.
        needed = count < Window ? Window : count;
    }
    if (needed > window_.size()) window_.Grow(needed, length_ - handedOver_);
}

}  // namespace quorvel
