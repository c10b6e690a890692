// SPDX-License-Identifier: MIT
#pragma once
// The check of each form, run by CheckInput on a job that holds the input.

#include <cstdint>
#include <string_view>

#include "check/check_findings.h"
#include "convert/conversion_job.h"

namespace quorvel {

// A MIDI file through the Midi-to-Sysex scan.
void CheckSmfScan(ConversionJob& job, std::string_view name, CheckReport& report, Findings& findings);

// Hex text through Text to Sysex's reader, the bytes then as a dump; places
// are lines and columns of the text.
void CheckHexText(ConversionJob& job, CheckReport& report, Findings& findings, bool otherMidiAllowed);

}  // namespace quorvel
