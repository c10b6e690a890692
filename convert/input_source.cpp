// SPDX-License-Identifier: MIT
#include "convert/input_source.h"

#include "convert/content_form.h"

namespace quorvel {

std::int64_t InputSource::Size() {
    if (streamed_) return file_->SizeHint();
    return file_ ? file_->Size() : size_;
}

std::int64_t InputSource::Read(std::uint8_t* to, std::int64_t count) {
    if (file_) return file_->Read(to, count);
    const std::int64_t left = size_ - at_;
    const std::int64_t n = count < 0 ? 0 : (count < left ? count : left);
    CopyBytes(to, bytes_ + at_, n);
    at_ += n;
    return n;
}

void InputSource::Close() {
    if (file_) file_->Close();
}

std::int64_t PieceReader::Read(std::uint8_t* to) {
    const std::int64_t want = NextSize();
    const std::int64_t got = want > 0 ? input_.Read(to, want) : 0;
    read_ += got;
    if (got < want) ended_ = true;
    if (watch_) watch_->Feed(to, got);
    if (progress_) (*progress_)(read_, size_ == UntilEnd ? 0 : size_);
    return got;
}

std::int64_t PieceReader::ReadPiece() {
    if (piece_.size() < NextSize()) piece_.Allocate(NextSize());
    return Read(piece_.data());
}

}  // namespace quorvel
