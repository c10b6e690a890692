#include "convert/input_source.h"

#include <cstring>

namespace quorvel {

std::int64_t InputSource::Size() {
    if (streamed_) return file_->SizeHint();
    return file_ ? file_->Size() : static_cast<std::int64_t>(bytes_.size());
}

std::int64_t InputSource::Read(std::uint8_t* to, std::int64_t count) {
    if (file_) return file_->Read(to, count);
    const std::size_t left = bytes_.size() - at_;
    const std::size_t n = count < 0 ? 0 : (static_cast<std::size_t>(count) < left ? static_cast<std::size_t>(count) : left);
    if (n > 0) std::memcpy(to, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<std::int64_t>(n);
}

void InputSource::Close() {
    if (file_) file_->Close();
}

std::int64_t PieceReader::Read(std::uint8_t* to) {
    const std::int64_t want = NextSize();
    const std::int64_t got = want > 0 ? input_.Read(to, want) : 0;
    read_ += got;
    if (got < want) ended_ = true;
    return got;
}

}  // namespace quorvel
