// SPDX-License-Identifier: MIT
#include "fuzz/fuzz_job.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bytes/byte_io.h"
#include "tests/support/load_input.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_POISON_SPARE_BYTE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_POISON_SPARE_BYTE 1
#endif
#endif
#ifdef QUORVEL_POISON_SPARE_BYTE
#include <sanitizer/asan_interface.h>
#endif

namespace quorvel::fuzz {
namespace {

constexpr std::size_t TrackDataOffset = 22;
constexpr std::size_t MaxInputSize = std::size_t{1} << 30;

// Fourteen header bytes (format 0, one track, 96 ticks), then "MTrk".
constexpr std::uint8_t FrameHead[18] = {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00,
                                        0x00, 0x00, 0x01, 0x00, 0x60, 0x4D, 0x54, 0x72, 0x6B};
// Time signature 4/4, key C major, tempo 500000, each at delta time 0.
constexpr std::uint8_t SetupEvents[21] = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x59,
                                          0x02, 0x00, 0x00, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
// Marker "end", then end of track at delta time 0.
constexpr std::uint8_t Trailer[10] = {0xFF, 0x06, 0x03, 0x65, 0x6E, 0x64, 0x00, 0xFF, 0x2F, 0x00};

}  // namespace

FuzzJob::FuzzJob(int type, const std::uint8_t* bytes, std::size_t size)
    : bytes_(bytes, std::min(size, MaxInputSize)) {
    // Inputs of 1 GiB and more are refused before the converters; no fuzz
    // input comes near that, and the bound keeps the sizes below valid.
    host.type = type;
    if (!Row(static_cast<TConversionType>(type)).readWhole) return;
    LoadInput(job, bytes_);
#ifdef QUORVEL_POISON_SPARE_BYTE
    // The spare byte after the input is inside the allocation, so the
    // sanitizer would let a converter read it; no converter may.
    ASAN_POISON_MEMORY_REGION(job.InBuf.data() + job.InLen, 1);
#endif
}

FuzzJob::~FuzzJob() {
#ifdef QUORVEL_POISON_SPARE_BYTE
    if (job.InBuf.size() > 0) ASAN_UNPOISON_MEMORY_REGION(job.InBuf.data(), static_cast<std::size_t>(job.InBuf.size()));
#endif
}

void FuzzJob::Convert(TConversionType as) { ConvertBytes(job, as, bytes_); }

Bytes FuzzJob::Output() const {
    Require(job.OutLen >= 0 && job.OutLen <= job.OutBuf.size(), "OutLen lies within OutBuf");
    return Bytes(job.OutBuf.data(), job.OutBuf.data() + job.OutLen);
}

void Fail(const std::string& what) {
    // Control bytes shown as \xHH, so that a NUL does not cut the line.
    std::string shown;
    for (unsigned char c : what) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    std::fprintf(stderr, "property failed: %s\n", shown.c_str());
    std::abort();
}

std::uint64_t ReadVarLen(const Bytes& bytes, std::size_t& pos, std::size_t end) {
    std::uint64_t value = 0;
    for (int count = 0;; ++count) {
        Require(pos < end, "a variable-length quantity ends inside its event");
        Require(count < 4, "a variable-length quantity has at most four bytes");
        const std::uint8_t b = bytes[pos++];
        value = (value << 7) | (b & 0x7F);
        if (b < StatusBit) return value;
    }
}

std::size_t CheckSmfFrame(const Bytes& image, std::string_view credit, int markerDelta) {
    const std::size_t events = 47 + credit.size();
    Require(image.size() >= events + 11, "the image holds at least the frame");
    Require(std::memcmp(image.data(), FrameHead, sizeof FrameHead) == 0, "header and track tag as written");
    const std::uint64_t trackLength = (std::uint64_t{image[18]} << 24) | (std::uint64_t{image[19]} << 16) |
                                      (std::uint64_t{image[20]} << 8) | image[21];
    Require(trackLength == image.size() - TrackDataOffset, "track length equals the image size minus 22");
    const std::uint8_t name[4] = {0x00, MetaEventByte, 0x03, static_cast<std::uint8_t>(credit.size())};
    Require(std::memcmp(image.data() + 22, name, 4) == 0, "track name event");
    Require(std::memcmp(image.data() + 26, credit.data(), credit.size()) == 0, "credit text");
    Require(std::memcmp(image.data() + 26 + credit.size(), SetupEvents, sizeof SetupEvents) == 0, "set-up events");
    const std::size_t tail = image.size() - 11;
    Require(image[tail] == markerDelta, "delta time of the marker");
    Require(std::memcmp(image.data() + tail + 1, Trailer, sizeof Trailer) == 0, "marker and end of track");
    return events;
}

std::vector<SysexEvent> ReadSysexEvents(const Bytes& image, std::size_t from, std::size_t to) {
    std::vector<SysexEvent> events;
    std::size_t pos = from;
    while (pos < to) {
        SysexEvent event;
        event.delta = static_cast<std::uint32_t>(ReadVarLen(image, pos, to));
        Require(pos < to && image[pos] == SysexStartByte, "every event is a sysex event");
        ++pos;
        const std::uint64_t length = ReadVarLen(image, pos, to);
        Require(length <= to - pos, "a sysex event ends inside the track");
        event.body.assign(image.begin() + static_cast<std::ptrdiff_t>(pos),
                          image.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace quorvel::fuzz
