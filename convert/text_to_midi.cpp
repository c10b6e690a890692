// Text to Midi: not built yet.

#include "convert/conversion_job.h"

namespace quorvel {

void ConversionJob::BuildSmfFromBytes() {}

}  // namespace quorvel
