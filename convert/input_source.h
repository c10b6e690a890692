// SPDX-License-Identifier: MIT
#pragma once
// The bytes of one input, read in order: an open file, as the batch run has
// it, standard input, whose size is known only at its end, or bytes in
// memory, as the check report, the tools and the tests have them. All go
// down the same per-file path.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "convert/byte_buffer.h"
#include "platform/file_io.h"

namespace quorvel {

class ContentForm;

// Told how many bytes of a file's turn are done, of how many (0: not known);
// it may throw to end the turn.
using ProgressWatch = std::function<void(std::int64_t done, std::int64_t total)>;

class InputSource {
public:
    explicit InputSource(ReadOnlyFile& file) : file_(&file), streamed_(file.Streamed()) {}
    explicit InputSource(std::span<const std::uint8_t> bytes) : bytes_(bytes.data()), size_(LengthOf(bytes)) {}

    // True when the size is known only once a read comes short (standard
    // input): Size() is then only a hint, 0 where nothing can be told.
    bool Streamed() const { return streamed_; }
    // Size in bytes; -1 when the system cannot tell.
    std::int64_t Size();
    // Reads up to count bytes; fewer only at the end or on a read error.
    std::int64_t Read(std::uint8_t* to, std::int64_t count);
    // A file read whole is closed at once; bytes in memory stay the caller's.
    void Close();
    // Why a read of the file came short before its end, or why what was read
    // is not the whole file; empty when nothing went wrong.
    std::string ReadError() { return file_ ? file_->ReadError() : std::string(); }

private:
    ReadOnlyFile* file_ = nullptr;
    bool streamed_ = false;
    const std::uint8_t* bytes_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t at_ = 0;
};

// An input read a piece at a time, for the types that go through their
// input in order: only a piece of the file is in memory at once.
class PieceReader {
public:
    // A piece: small enough to stay in the processor's cache between being
    // read, converted and written.
    static constexpr std::int64_t Piece = std::int64_t{256} << 10;

    // No size: a streamed input is read until a read comes short.
    static constexpr std::int64_t UntilEnd = INT64_MAX;

    // Reads the input up to size bytes in all.
    PieceReader(InputSource& input, std::int64_t size) : input_(input), size_(size) {}

    // Bytes the next piece holds: a piece, or what is left of a smaller input.
    std::int64_t NextSize() const { return size_ - read_ < Piece ? size_ - read_ : Piece; }
    // Reads the next piece to `to`, which has room for NextSize() bytes, and
    // returns how many bytes came.
    std::int64_t Read(std::uint8_t* to);
    // Reads the next piece into the reader's own buffer, where PieceBytes()
    // holds it until the next read, and returns how many bytes came.
    std::int64_t ReadPiece();
    const std::uint8_t* PieceBytes() const { return piece_.data(); }
    // Nothing more to read: the size is reached, or a read came short.
    bool AtEnd() const { return ended_ || read_ >= size_; }
    // Bytes read so far: a stream's size once AtEnd().
    std::int64_t ReadSoFar() const { return read_; }
    // Every piece read from now on is also told to form (nullptr: none).
    void Watch(ContentForm* form) { watch_ = form; }
    // Every piece read from now on is also counted to progress (nullptr: none).
    void Report(const ProgressWatch* progress) { progress_ = progress; }

private:
    InputSource& input_;
    std::int64_t size_;
    std::int64_t read_ = 0;
    bool ended_ = false;
    ByteBuffer piece_;
    ContentForm* watch_ = nullptr;
    const ProgressWatch* progress_ = nullptr;
};

}  // namespace quorvel
