// Midi to Sysex: not built yet.

#include "convert/conversion_job.h"

namespace quorvel {

std::uint32_t ConversionJob::ReadVarLen(std::int64_t pos) {
    NextPos = pos;
    return 0;
}

std::uint32_t ConversionJob::ReadMetaLength(std::int64_t pos) {
    MetaDataPos = pos;
    return 0;
}

void ConversionJob::SkipToFirstSysex() { IndexSysexStarts(InLen); }

void ConversionJob::ExtractSysexFromSmf() { OutLen = 0; }

}  // namespace quorvel
