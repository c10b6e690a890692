// SPDX-License-Identifier: MIT
// Text to Midi on any text: inside the frame, every sysex group of the parsed
// bytes is one sysex event at delta time 12 whose length field counts the
// bytes after it, every other group one event at delta time 0 with its bytes
// unchanged, and nothing else; the track length is the image size minus 22.

#include "fuzz/fuzz_job.h"
#include "fuzz/hex_grammar.h"
#include "platform/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using namespace quorvel::fuzz;

    FuzzJob run(ctTextToMidi, data, size);
    try {
        run.Convert(ctTextToSysex);
    } catch (const EConvertError&) {
        return 0;  // the batch run stops at the message; Text to Sysex checks it
    }
    const Bytes parsed = run.Output();
    run.job.BuildSmfFromBytes(parsed.data(), static_cast<std::int64_t>(parsed.size()));
    const Bytes image = run.Output();

    const std::size_t end = image.size() - 11;
    std::size_t pos = CheckSmfFrame(image, "Text To Midi by Pellworth", 0);
    std::size_t j = 0;
    const std::size_t n = parsed.size();
    while (j < n) {
        Require(pos < end, "every group has its event");
        if (parsed[j] == 0xF0) {
            Require(image[pos] == 12 && pos + 1 < end && image[pos + 1] == 0xF0, "a sysex event at delta time 12");
            pos += 2;
            std::size_t k = j + 1;
            while (k < n && parsed[k] != 0xF7) ++k;
            const std::size_t field = pos;
            const std::uint64_t length = ReadVarLen(image, pos, end);
            std::size_t shortest = 1;
            for (std::uint64_t v = length >> 7; v != 0; v >>= 7) ++shortest;
            Require(pos - field == shortest, "the length field in its shortest form");
            Require(length <= end - pos, "the sysex event ends inside the track");
            const Bytes body(image.begin() + static_cast<std::ptrdiff_t>(pos),
                             image.begin() + static_cast<std::ptrdiff_t>(pos + length));
            if (k < n) {
                Require(body == Bytes(parsed.begin() + static_cast<std::ptrdiff_t>(j + 1),
                                      parsed.begin() + static_cast<std::ptrdiff_t>(k + 1)),
                        "the body runs to the first F7");
                j = k + 1;
            } else {
                // No F7 follows: the group ends with the data, with or without
                // an F7 to close it, and its length counts what follows.
                Bytes rest(parsed.begin() + static_cast<std::ptrdiff_t>(j + 1), parsed.end());
                Bytes closed = rest;
                closed.push_back(0xF7);
                Require(body == rest || body == closed, "an unclosed sysex group ends with the data");
                j = n;
            }
            pos += length;
        } else {
            Require(image[pos] == 0, "other events at delta time 0");
            ++pos;
            do {
                Require(pos < end && image[pos] == parsed[j], "other groups unchanged");
                ++pos;
                ++j;
            } while (j < n && parsed[j] < 0x80);
        }
    }
    Require(pos == end, "no event but those of the groups");
    return 0;
}
