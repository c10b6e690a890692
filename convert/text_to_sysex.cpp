// SPDX-License-Identifier: MIT
// Text to Sysex: the bytes the hex pairs of a text spell (see the hex text
// reader for the grammar), read a piece at a time.

#include "convert/conversion_job.h"
#include "convert/hex_text_reader.h"

namespace quorvel {

void ConversionJob::ParseHexText(PieceReader& input) { ParseHexTextInto(input, Out); }

void ConversionJob::ParseHexTextInto(PieceReader& input, OutputSink& out) {
    HexTextReader reader(out);
    if (turnRunning_) reader.NamePlaces(FileName);
    do {
        const std::int64_t got = input.Read(reader.Room(input.NextSize()));
        reader.Feed(got, input.AtEnd());
    } while (!input.AtEnd());
}

}  // namespace quorvel
