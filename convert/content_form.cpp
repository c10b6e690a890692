// SPDX-License-Identifier: MIT
// The form by content: the first bytes name a MIDI file or a dump; a text is
// known only once every byte has been seen, as its characters.

#include "convert/content_form.h"

#include <algorithm>
#include <cstring>

#include "bytes/byte_io.h"
#include "convert/riff_midi.h"

namespace quorvel {
namespace {

bool IsTextByte(std::uint8_t c) {
    // Tab, line feed, form feed and carriage return; bytes from 80 on may be
    // letters of a comment in any encoding.
    return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

constexpr std::string_view RiffTag = "RIFF";
constexpr std::string_view RiffMidiForm = "RMID";

bool HasTagAt(const std::uint8_t* bytes, std::int64_t length, std::int64_t at, std::string_view tag) {
    return length - at >= LengthOf(tag) && std::memcmp(bytes + at, tag.data(), tag.size()) == 0;
}

// The output form of a type: what its output extension names.
std::optional<SourceForm> OutputForm(const ConversionTypeRow& row) {
    return SourceFormOfExtension("." + std::string(row.outputExt));
}

}  // namespace

void ContentForm::Feed(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0 || ended_) return;
    const std::int64_t toHead = std::min(count, HeadLength - headLength_);
    CopyBytes(head_ + headLength_, bytes, toHead);
    headLength_ += toHead;
    if (!sawNonBlank_) sawNonBlank_ = std::any_of(bytes, bytes + count, [](std::uint8_t c) { return c > 0x20; });
    if (!allText_) return;
    // Decoded in a copy, a slice at a time: the bytes are the conversion's,
    // and a large input is not held twice. A slice's last bytes may wait
    // inside the decoder for the next; they are judged with it.
    constexpr std::int64_t Slice = std::int64_t{64} << 10;
    if (scratch_.size() == 0) scratch_.Allocate(TextDecoder::MaxDecodedSize(Slice));
    for (std::int64_t at = 0; at < count && allText_; at += Slice) {
        const std::int64_t n = std::min(Slice, count - at);
        CopyBytes(scratch_.data(), bytes + at, n);
        const std::int64_t decoded = decoder_.Decode(scratch_.data(), n, false);
        allText_ = std::all_of(scratch_.data(), scratch_.data() + decoded, IsTextByte);
    }
    if (!allText_) scratch_.Release();
}

std::optional<SourceForm> ContentForm::Form() {
    if (HasTagAt(head_, headLength_, 0, MidiHeaderTag)) return SourceForm::MidiFile;
    if (HasTagAt(head_, headLength_, 0, RiffTag) && HasTagAt(head_, headLength_, 8, RiffMidiForm))
        return SourceForm::MidiFile;
    if (headLength_ > 0 && head_[0] == SysexStartByte) return SourceForm::SysexDump;
    if (allText_ && !ended_) {
        // What the decoder still holds: a character cut by the file's end.
        ended_ = true;
        std::uint8_t rest[16];
        const std::int64_t decoded = decoder_.Decode(rest, 0, true);
        allText_ = std::all_of(rest, rest + decoded, IsTextByte);
    }
    if (allText_) return SourceForm::HexText;
    return std::nullopt;
}

std::optional<SourceForm> FormOfContent(std::span<const std::uint8_t> bytes) {
    ContentForm form;
    form.Feed(bytes.data(), LengthOf(bytes));
    return form.Form();
}

std::optional<WrongTypeHint> HintForType(TConversionType type, std::optional<SourceForm> seen) {
    const ConversionTypeRow& row = Row(type);
    if (!seen || *seen == row.source) return std::nullopt;
    const ConversionTypeRow* sameOutput = nullptr;
    const ConversionTypeRow* reverse = nullptr;
    const ConversionTypeRow* first = nullptr;
    for (const ConversionTypeRow& other : ConversionTypes()) {
        if (other.source != *seen) continue;
        if (!first) first = &other;
        const auto output = OutputForm(other);
        if (!sameOutput && output == OutputForm(row)) sameOutput = &other;
        if (!reverse && output == row.source) reverse = &other;
    }
    const ConversionTypeRow* suggested = sameOutput ? sameOutput : (reverse ? reverse : first);
    if (!suggested) return std::nullopt;
    return WrongTypeHint{*seen, suggested->type};
}

std::string_view FormPhrase(SourceForm form) {
    switch (form) {
        case SourceForm::MidiFile: return "a MIDI file";
        case SourceForm::SysexDump: return "a sysex dump";
        case SourceForm::HexText: return "hex text";
    }
    return {};
}

}  // namespace quorvel
