// Hex text in and out: not built yet.

#include "convert/conversion_job.h"

namespace quorvel {

void ConversionJob::FormatHexText() { TextLines.Clear(); }

void ConversionJob::ParseHexText() { OutLen = 0; }

}  // namespace quorvel
