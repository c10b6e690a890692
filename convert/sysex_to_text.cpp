// SPDX-License-Identifier: MIT
// Sysex to Text: the input's bytes as lines of hex pairs (see the hex text
// writer for where a line ends). A sysex dump thus gets one line per message
// of up to 34 bytes, while channel messages share a line with what follows.

#include "convert/conversion_job.h"
#include "convert/hex_text_writer.h"

namespace quorvel {

void ConversionJob::FormatHexText(PieceReader& input) {
    HexTextWriter writer(Out);
    while (!input.AtEnd()) {
        const std::int64_t got = input.ReadPiece();
        if (got <= 0) break;
        writer.Feed(input.PieceBytes(), got);
    }
    writer.Finish();
}

}  // namespace quorvel
