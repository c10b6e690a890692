// SPDX-License-Identifier: MIT
#pragma once
// What an input's bytes plainly are, whatever type it is converted as: the
// one judgement behind the check's form by content and the hint a front end
// gives when a file is converted as a type that reads another form.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "convert/byte_buffer.h"
#include "convert/conversion_types.h"
#include "convert/text_encoding.h"

namespace quorvel {

// The form of bytes by their content: "MThd" at offset 0, or a RIFF MIDI
// file (RMID), is a MIDI file; a first byte F0 a sysex dump; bytes that are
// all text characters hex text (a text with a UTF-16 byte-order mark by its
// characters, as the conversion decodes it); nothing otherwise.
std::optional<SourceForm> FormOfContent(std::span<const std::uint8_t> bytes);

// The same judgement over an input told a piece at a time, in order.
class ContentForm {
public:
    // Whether the bytes are all text is found out only when textWanted:
    // it takes a look at every byte, until the first that is none.
    explicit ContentForm(bool textWanted = true) : allText_(textWanted) {}
    void Feed(const std::uint8_t* bytes, std::int64_t count);
    // The form of the input, once it has all been fed, as FormOfContent
    // gives it; text only when it was wanted. Nothing is fed after it.
    std::optional<SourceForm> Form();
    // True once a byte that is no blank (above 20 hex) was fed.
    bool SawNonBlank() const { return sawNonBlank_; }

private:
    static constexpr std::int64_t HeadLength = 12;  // "RIFF", its length, "RMID"
    std::uint8_t head_[HeadLength] = {};
    std::int64_t headLength_ = 0;
    bool allText_;
    bool sawNonBlank_ = false;
    bool ended_ = false;  // Form() was asked: the input is over
    TextDecoder decoder_;
    ByteBuffer scratch_;
};

// A file converted as a type whose source it plainly is not: the form it
// shows and the type that reads that form.
struct WrongTypeHint {
    SourceForm seen;
    TConversionType suggested;
};

// The hint for an input of type whose content plainly shows the form seen;
// nothing when that is the type's own form or no form. Of the types that
// read the form seen, the one suggested makes the same form of output as
// type, else the form type reads, else the first.
std::optional<WrongTypeHint> HintForType(TConversionType type, std::optional<SourceForm> seen);

// "a MIDI file", "a sysex dump", "hex text": the form as a sentence names it.
std::string_view FormPhrase(SourceForm form);

}  // namespace quorvel
