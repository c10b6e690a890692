// SPDX-License-Identifier: MIT
#include "platform/string_list.h"

#include <cstring>
#include <utility>

#include "platform/page_memory.h"

namespace quorvel {
namespace {

constexpr std::string_view CrLf = "\r\n";

// Grows a capacity at least by half, so that adding line by line costs linear time.
std::int64_t GrownCapacity(std::int64_t capacity, std::int64_t needed) {
    const std::int64_t grown = capacity + capacity / 2;
    return needed > grown ? needed : grown;
}

}  // namespace

TStringList::~TStringList() { Clear(); }

TStringList::TStringList(const TStringList& other) { *this = other; }

TStringList& TStringList::operator=(const TStringList& other) {
    if (this == &other) return *this;
    Clear();
    ReserveText(other.textSize_);
    ReserveLines(other.count_);
    if (other.textSize_ > 0) std::memcpy(text_, other.text_, static_cast<std::size_t>(other.textSize_));
    if (other.count_ > 0)
        std::memcpy(ends_, other.ends_, static_cast<std::size_t>(other.count_) * sizeof(std::int64_t));
    textSize_ = other.textSize_;
    count_ = other.count_;
    return *this;
}

TStringList::TStringList(TStringList&& other) noexcept { *this = std::move(other); }

TStringList& TStringList::operator=(TStringList&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    text_ = std::exchange(other.text_, nullptr);
    textSize_ = std::exchange(other.textSize_, 0);
    textCapacity_ = std::exchange(other.textCapacity_, 0);
    ends_ = std::exchange(other.ends_, nullptr);
    count_ = std::exchange(other.count_, 0);
    endsCapacity_ = std::exchange(other.endsCapacity_, 0);
    return *this;
}

void TStringList::Clear() {
    FreeBlock(text_, static_cast<std::size_t>(textCapacity_));
    FreeBlock(ends_, static_cast<std::size_t>(endsCapacity_) * sizeof(std::int64_t));
    text_ = nullptr;
    ends_ = nullptr;
    textSize_ = textCapacity_ = count_ = endsCapacity_ = 0;
}

void TStringList::ReserveText(std::int64_t extra) {
    if (textSize_ + extra <= textCapacity_) return;
    const std::int64_t capacity = GrownCapacity(textCapacity_, textSize_ + extra);
    text_ = static_cast<char*>(ResizeBlock(text_, static_cast<std::size_t>(textCapacity_),
                                           static_cast<std::size_t>(capacity), static_cast<std::size_t>(textSize_)));
    textCapacity_ = capacity;
}

void TStringList::ReserveLines(std::int64_t extra) {
    if (count_ + extra <= endsCapacity_) return;
    const std::int64_t capacity = GrownCapacity(endsCapacity_, count_ + extra);
    constexpr std::size_t entry = sizeof(std::int64_t);
    ends_ = static_cast<std::int64_t*>(ResizeBlock(ends_, static_cast<std::size_t>(endsCapacity_) * entry,
                                                   static_cast<std::size_t>(capacity) * entry,
                                                   static_cast<std::size_t>(count_) * entry));
    endsCapacity_ = capacity;
}

void TStringList::Add(std::string_view line) {
    const auto size = static_cast<std::int64_t>(line.size());
    // A line of this list itself moves when the text grows.
    const bool own = size > 0 && line.data() >= text_ && line.data() < text_ + textSize_;
    const std::int64_t ownAt = own ? line.data() - text_ : 0;
    ReserveText(size + static_cast<std::int64_t>(CrLf.size()));
    ReserveLines(1);
    if (size > 0) std::memcpy(text_ + textSize_, own ? text_ + ownAt : line.data(), line.size());
    textSize_ += size;
    ends_[count_++] = textSize_;
    std::memcpy(text_ + textSize_, CrLf.data(), CrLf.size());
    textSize_ += static_cast<std::int64_t>(CrLf.size());
}

void TStringList::IndexLines() {
    // The bytes of text_ up to textSize_ are a text that has no lines yet.
    count_ = 0;
    LineSplitter lines(std::string_view(text_, static_cast<std::size_t>(textSize_)));
    std::string_view line;
    while (lines.Next(line)) {
        ReserveLines(1);
        ends_[count_++] = line.data() + line.size() - text_;
        if (lines.BreakLength() == 0) {
            // A last line without an end gets one, so that every line has it.
            ReserveText(static_cast<std::int64_t>(CrLf.size()));
            std::memcpy(text_ + textSize_, CrLf.data(), CrLf.size());
            textSize_ += static_cast<std::int64_t>(CrLf.size());
            break;
        }
    }
}

bool LineSplitter::Next(std::string_view& line) {
    const std::size_t size = text_.size();
    if (pos_ >= size) return false;
    const char* const base = text_.data();
    if (!lfFound_ || lfAt_ < pos_) {
        const void* lf = std::memchr(base + pos_, '\n', size - pos_);
        lfAt_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : size;
        lfFound_ = true;
    }
    const void* cr = std::memchr(base + pos_, '\r', lfAt_ - pos_);
    const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : lfAt_;
    line = text_.substr(pos_, end - pos_);
    if (end == size) breakLength_ = 0;
    else if (base[end] == '\r' && end + 1 < size && base[end + 1] == '\n') breakLength_ = 2;
    else breakLength_ = 1;
    pos_ = end + breakLength_;
    return true;
}

void TStringList::SetText(std::string_view text) {
    // The blocks stay: a list set again and again, as a text parsed a piece
    // at a time is, would otherwise fault in fresh memory for every piece.
    textSize_ = count_ = 0;
    const auto size = static_cast<std::int64_t>(text.size());
    ReserveText(size + static_cast<std::int64_t>(CrLf.size()));
    if (size > 0) std::memcpy(text_, text.data(), text.size());
    textSize_ = size;
    IndexLines();
}

}  // namespace quorvel
