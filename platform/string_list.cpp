#include "platform/string_list.h"

#include <memory>

#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace quorvel {

void TStringList::SetText(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    const std::size_t size = text.size();
    while (start < size) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < size && text[start] == '\n') ++start;
    }
}

void TStringList::LoadFromFile(const std::string& path) {
    ReadOnlyFile file;
    if (!file.Open(path)) throw EFOpenError("Cannot open file \"" + path + "\". " + file.Reason());
    const std::int64_t size = file.Size();
    if (size < 0) throw EFOpenError("Cannot open file \"" + path + "\". " + file.Reason());
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::int64_t got = file.Read(reinterpret_cast<std::uint8_t*>(text.data()), size);
    text.resize(static_cast<std::size_t>(got));
    SetText(text);
}

void TStringList::SaveToFile(const std::string& path) const {
    AtomicFileWriter writer(path);
    auto fail = [&] { throw EFCreateError("Cannot create file \"" + path + "\". " + writer.Reason()); };
    if (!writer.Open()) fail();

    // Lines are gathered into large chunks: one write per line would be slow
    // for a text of millions of short lines.
    constexpr std::size_t ChunkSize = 1 << 20;
    std::string chunk;
    chunk.reserve(ChunkSize + 2);
    auto flush = [&] {
        if (!writer.Write(chunk.data(), chunk.size())) fail();
        chunk.clear();
    };
    for (const std::string& line : lines_) {
        if (line.size() >= ChunkSize) {
            flush();
            if (!writer.Write(line.data(), line.size())) fail();
        } else {
            if (chunk.size() + line.size() > ChunkSize) flush();
            chunk += line;
        }
        chunk += "\r\n";
    }
    flush();
    if (!writer.Commit()) fail();
}

}  // namespace quorvel
