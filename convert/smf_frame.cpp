// SPDX-License-Identifier: MIT
// The frame both MIDI-writing converters put around their events: a format-0
// header, one track, and at time 0 the track name, 4/4, C major and 120 BPM;
// at the end a marker "end" and the end of track.

#include <array>
#include <string>

#include "bytes/byte_io.h"
#include "convert/cable_pace.h"
#include "convert/conversion_job.h"
#include "convert/smf_frame.h"

namespace quorvel {
namespace {

constexpr std::int64_t TrackLengthOffset = 18;
constexpr std::uint8_t TrackNameType = 0x03;

// "MThd", length 6, format 0, one track, 96 ticks per quarter note, "MTrk".
constexpr std::array<std::uint8_t, 18> HeaderBytes{
    0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60,
    0x4D, 0x54, 0x72, 0x6B};

constexpr std::array<std::uint8_t, 21> SetupEvents{
    0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // time signature 4/4, 24 clocks, 8 32nds
    0x00, 0xFF, 0x59, 0x02, 0x00, 0x00,              // key signature C major
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo 500000 us per quarter note
};

// Marker "end" (after the caller's delta time), then end of track at time 0.
constexpr std::array<std::uint8_t, 10> TrailerBytes{
    0xFF, 0x06, 0x03, 0x65, 0x6E, 0x64, 0x00, 0xFF, 0x2F, 0x00};

static_assert(HeaderBytes[12] * 256 + HeaderBytes[13] == SmfDivision);
static_assert((SetupEvents[18] << 16 | SetupEvents[19] << 8 | SetupEvents[20]) == SmfTempoMicros);

}  // namespace

void ConversionJob::StartSmfImage(std::string_view credit) {
    Out.Restart();
    Out.Append(HeaderBytes.data(), HeaderBytes.size());
    // Track length, filled in when the image is closed.
    const std::uint8_t placeholder[4] = {0, 0, 0, 0};
    Out.Append(placeholder, 4);
    const std::uint8_t trackName[4] = {0x00, MetaEventByte, TrackNameType, static_cast<std::uint8_t>(credit.size())};
    Out.Append(trackName, 4);
    Out.Append(reinterpret_cast<const std::uint8_t*>(credit.data()), LengthOf(credit));
    Out.Append(SetupEvents.data(), SetupEvents.size());
}

bool ConversionJob::TrackFits(std::string_view credit, std::int64_t inputBytes,
                              const std::function<std::int64_t()>& eventBytes) {
    const std::int64_t mostEventBytes =
        (Pace ? MostPacedEventBytesPerInputByte : MostEventBytesPerInputByte) * inputBytes;
    const std::int64_t markerDeltaBytes = Pace ? 4 : 1;
    const std::int64_t frame =
        4 + LengthOf(credit) + LengthOf(SetupEvents) + markerDeltaBytes + LengthOf(TrailerBytes);
    if (frame + mostEventBytes <= MaxTrackLength) return true;
    const std::int64_t track = frame + eventBytes();
    if (track <= MaxTrackLength) return true;
    host_.ShowPlainMessage("the MIDI file's track would be " + std::to_string(track) +
                           " bytes; a Standard MIDI File holds at most 4 GiB per track");
    return false;
}

std::int64_t ConversionJob::DeltaAfter(std::int64_t eventBytes, std::int64_t unpaced) const {
    return Pace ? CableTicks(eventBytes, *Pace) : unpaced;
}

bool ConversionJob::PaceFits(std::int64_t longestEventBytes) {
    if (!Pace || CableTicks(longestEventBytes, *Pace) <= MostDeltaTicks) return true;
    host_.ShowPlainMessage("a message of " + std::to_string(longestEventBytes) + " bytes takes longer at " +
                           std::to_string(Pace->bytesPerSecond) +
                           " bytes a second than a MIDI file can wait between two events; give a higher rate "
                           "with --pace cable=BYTES_PER_S");
    return false;
}

void ConversionJob::CloseSmfImage(std::int64_t markerDelta) {
    std::uint8_t delta[MaxVarLenBytes];
    Out.Append(delta, EncodeVarLen(static_cast<std::uint64_t>(markerDelta), 1, delta));
    Out.Append(TrailerBytes.data(), TrailerBytes.size());
    std::uint8_t trackLength[4];
    WriteBigEndian32(static_cast<std::uint64_t>(OutLen - TrackDataOffset), trackLength);
    Out.Patch(TrackLengthOffset, trackLength, sizeof trackLength);
}

}  // namespace quorvel
