// SPDX-License-Identifier: MIT
// Text to Sysex on any text: the bytes, and the message at a malformed pair,
// are those the grammar gives; the output never exceeds half the input.

#include "convert/text_encoding.h"
#include "fuzz/fuzz_job.h"
#include "fuzz/hex_grammar.h"
#include "platform/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using namespace quorvel::fuzz;

    FuzzJob run(ctTextToSysex, data, size);
    std::optional<std::string> error;
    try {
        run.Convert(ctTextToSysex);
    } catch (const EConvertError& e) {
        error = e.what();
    }
    // The grammar reads characters: a byte-order mark and UTF-16 are the
    // decoder's business, which its own tests cover.
    HexReading expected = ReadHexText(DecodeText(std::string_view(reinterpret_cast<const char*>(data), size)));
    // An exception's text is a C string: a NUL in the pair ends the message
    // there, in every front end alike.
    if (expected.error) expected.error = std::string(expected.error->c_str());
    if (error != expected.error)
        Fail("a malformed pair raises the conversion message, nothing else does: converter \"" +
             error.value_or("no error") + "\", grammar \"" + expected.error.value_or("no error") + "\"");
    Require(run.Output() == expected.bytes, "the bytes the pairs spell, up to a malformed pair");
    Require(2 * run.job.OutLen <= run.job.InLen, "two characters of text per byte");
    return 0;
}
