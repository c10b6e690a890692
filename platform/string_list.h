// SPDX-License-Identifier: MIT
#pragma once
// An ordered list of text lines. The lines live one after another in a
// single block of text, each followed by its line end, with one offset per
// line: a text of millions of short lines costs no allocation per line.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace quorvel {

// The lines of a text as TStringList::SetText finds them, one at a time,
// where they lie: a line ends at CR LF, LF or CR, and a last line without an
// end is kept. The views point into the text.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : text_(text) {}
    // The next line without its end; false after the last line.
    bool Next(std::string_view& line);
    // Characters of the line end after the line Next gave: 2, 1, or 0 for
    // a last line without an end.
    std::size_t BreakLength() const { return breakLength_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // LF is the common line end, so CR is looked for only up to the next LF,
    // and the LF found is kept while lines ending in CR alone come before it.
    std::size_t lfAt_ = 0;
    bool lfFound_ = false;
    std::size_t breakLength_ = 0;
};

class TStringList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const TStringList* list, std::int64_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const TStringList* list_ = nullptr;
        std::int64_t index_ = 0;
    };

    TStringList() = default;
    ~TStringList();
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);
    TStringList(TStringList&& other) noexcept;
    TStringList& operator=(TStringList&& other) noexcept;

    // Empties the list and gives its memory back.
    void Clear();
    // Appends a line; it may hold any bytes, line ends included.
    void Add(std::string_view line);
    std::int64_t Count() const { return count_; }
    // The line at index i, 0 <= i < Count(); valid until the list changes.
    std::string_view operator[](std::int64_t i) const {
        const std::int64_t start = i == 0 ? 0 : NextLineStart(ends_[i - 1]);
        return {text_ + start, static_cast<std::size_t>(ends_[i] - start)};
    }

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    // Replaces the list by the lines of text; a line ends at CR LF, LF or CR,
    // and a last line without an end is kept. An empty text gives no lines.
    void SetText(std::string_view text);

private:
    // Where the line after the one ending at end starts: past its line end.
    // Lines of the list itself always have an end.
    std::int64_t NextLineStart(std::int64_t end) const {
        if (text_[end] == '\r') return end + 1 < textSize_ && text_[end + 1] == '\n' ? end + 2 : end + 1;
        return end + 1;
    }
    void ReserveText(std::int64_t extra);
    void ReserveLines(std::int64_t extra);
    // Splits the textSize_ bytes of text_ into lines, in place.
    void IndexLines();

    char* text_ = nullptr;         // the lines, each followed by its line end
    std::int64_t textSize_ = 0;
    std::int64_t textCapacity_ = 0;
    std::int64_t* ends_ = nullptr;  // offset in text_ where each line's text ends
    std::int64_t count_ = 0;
    std::int64_t endsCapacity_ = 0;
};

}  // namespace quorvel
