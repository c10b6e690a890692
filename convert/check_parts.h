#pragma once
// The check of each form, run by CheckInput on a job that holds the input.

#include <cstdint>
#include <functional>
#include <string_view>

#include "convert/check_findings.h"
#include "convert/conversion_job.h"

namespace quorvel {

// Called with the start and size of each message the scan extracts.
using MessageWatch = std::function<void(std::int64_t start, std::int64_t size)>;

// A MIDI file through the Midi-to-Sysex scan.
void CheckSmfScan(ConversionJob& job, std::string_view name, CheckReport& report, Findings& findings,
                  const MessageWatch* extracted = nullptr);

// Hex text through Text to Sysex's reader, the bytes then as a dump; places
// are lines and columns of the text.
void CheckHexText(ConversionJob& job, CheckReport& report, Findings& findings, bool otherMidiAllowed);

}  // namespace quorvel
