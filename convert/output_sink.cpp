#include "convert/output_sink.h"

#include <cstring>

namespace quorvel {

void OutputSink::Start(OutputTarget* writer) {
    writer_ = writer;
    discard_ = false;
    length_ = 0;
    handedOver_ = 0;
}

void OutputSink::Append(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0) return;
    if (Streamed() && count >= Window) {
        Finish();
        if (writer_) writer_->Write(bytes, static_cast<std::size_t>(count));
        handedOver_ += count;
        length_ += count;
        return;
    }
    Reserve(count);
    std::memcpy(End(), bytes, static_cast<std::size_t>(count));
    length_ += count;
}

void OutputSink::Patch(std::int64_t offset, const std::uint8_t* bytes, std::int64_t count) {
    if (offset >= handedOver_) {
        std::memcpy(window_.data() + (offset - handedOver_), bytes, static_cast<std::size_t>(count));
        return;
    }
    Finish();
    if (writer_) writer_->WriteAt(offset, bytes, static_cast<std::size_t>(count));
}

void OutputSink::Finish() {
    const std::int64_t waiting = length_ - handedOver_;
    if (!Streamed() || waiting == 0) return;
    if (writer_) writer_->Write(window_.data(), static_cast<std::size_t>(waiting));
    handedOver_ = length_;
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
