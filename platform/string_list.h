#pragma once
// An ordered list of text lines that loads from and saves to text files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

class TStringList {
public:
    void Clear() { lines_.clear(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    std::int64_t Count() const { return static_cast<std::int64_t>(lines_.size()); }
    const std::string& operator[](std::int64_t i) const { return lines_[static_cast<std::size_t>(i)]; }
    std::string& operator[](std::int64_t i) { return lines_[static_cast<std::size_t>(i)]; }

    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    // Replaces the list by the lines of text; a line ends at CR LF, LF or CR,
    // and a last line without an end is kept. An empty text gives no lines.
    void SetText(std::string_view text);

    // Replaces the list by the lines of a text file (as SetText).
    // Throws EFOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);

    // Writes every line followed by CR LF. The file is replaced only when
    // every byte is written, so an earlier file of that name survives a
    // failure. Throws EFCreateError naming the path and the reason.
    void SaveToFile(const std::string& path) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace quorvel
