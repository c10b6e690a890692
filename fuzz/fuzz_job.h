// SPDX-License-Identifier: MIT
#pragma once
// What every fuzz target shares: a job whose work state is set up from bytes
// in memory exactly as the batch run sets it after reading a file, a host
// that records the boxes instead of showing them, a small reader of the
// Standard MIDI File images the converters write, and the property check.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_job.h"
#include "convert/silent_host.h"

namespace quorvel::fuzz {

using Bytes = std::vector<std::uint8_t>;

// A host without a window: the converters reach it only for their boxes.
class RecordingHost : public SilentHost {
public:
    int type = ctSysexToMidi;
    std::vector<std::string> errorBoxes;

    int ConversionTypeIndex() override { return type; }
    void ShowPlainMessage(const std::string& text) override { errorBoxes.push_back(text); }
    void ShowErrorBox(const std::string& text, const std::string&) override { errorBoxes.push_back(text); }
};

struct FuzzJob {
    RecordingHost host;
    ConversionJob job{host};

    // For a type that reads its input whole, the work state the batch run
    // leaves after reading a file holding bytes, with the spare byte after
    // them out of bounds for the sanitizer; the other types read them when
    // converted.
    FuzzJob(int type, const std::uint8_t* bytes, std::size_t size);
    ~FuzzJob();
    FuzzJob(const FuzzJob&) = delete;
    FuzzJob& operator=(const FuzzJob&) = delete;

    // The batch run's per-file path on the bytes, converted as type as.
    void Convert(TConversionType as);

    Bytes Output() const;

private:
    std::span<const std::uint8_t> bytes_;
};

// Stops the run with the property that failed; libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);
inline void Require(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// The bytes of a sysex event of a track: the bytes after its length field.
struct SysexEvent {
    std::uint32_t delta = 0;
    Bytes body;
};

// Checks the frame that both MIDI writers put around their events: the
// fourteen header bytes, "MTrk", a track length equal to the image size minus
// 22, the track name with the credit and the three set-up events, and at the
// end the marker "end" after markerDelta and the end of track. Returns the
// offset where the converter's events start; they end 11 bytes before the end.
std::size_t CheckSmfFrame(const Bytes& image, std::string_view credit, int markerDelta);

// Reads the events between from and to as sysex events (delta time, F0,
// length, body) the way a MIDI file reader walks a track: each length must
// land exactly on the next delta time, and no event may run past to.
std::vector<SysexEvent> ReadSysexEvents(const Bytes& image, std::size_t from, std::size_t to);

// A variable-length quantity at pos, or a failed run when it runs past end.
std::uint64_t ReadVarLen(const Bytes& bytes, std::size_t& pos, std::size_t end);

}  // namespace quorvel::fuzz
