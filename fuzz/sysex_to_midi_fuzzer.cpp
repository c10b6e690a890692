// SPDX-License-Identifier: MIT
// Sysex to Midi on any dump: the image is a MIDI file a strict reader walks
// to its end, holding one sysex event per F0 with that message's body, of the
// size the layout gives; and a dump of complete messages comes back whole
// through Midi to Sysex.

#include <cstring>

#include "fuzz/fuzz_job.h"

namespace quorvel::fuzz {
namespace {

constexpr std::string_view Credit = "Sysex To Midi by Pellworth";

std::size_t LengthFieldBytes(std::size_t body) {
    if (body <= 126) return 1;  // 127 itself is written 80 7F
    std::size_t bytes = 0;
    for (std::size_t v = body; v != 0; v >>= 7) ++bytes;
    return bytes < 2 ? 2 : bytes;
}

// Every message runs from F0 to its one F7, with nothing before, between or
// inside them that a MIDI reader would take for a status byte.
bool IsDumpOfCompleteMessages(const std::vector<Bytes>& bodies, std::size_t leading) {
    if (leading != 0) return false;
    for (const Bytes& body : bodies) {
        if (body.empty() || body.back() != 0xF7) return false;
        for (std::size_t i = 0; i + 1 < body.size(); ++i)
            if (body[i] >= 0x80) return false;
    }
    return true;
}

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using namespace quorvel::fuzz;

    FuzzJob run(ctSysexToMidi, data, size);
    run.job.IndexSysexStarts(0);
    run.job.BuildSmfFromSysex();
    const Bytes image = run.Output();

    // The messages as the dump holds them: each F0 up to the next F0.
    std::vector<Bytes> bodies;
    const auto* firstF0 = static_cast<const std::uint8_t*>(size ? std::memchr(data, 0xF0, size) : nullptr);
    const std::size_t leading = firstF0 ? static_cast<std::size_t>(firstF0 - data) : size;
    std::size_t lengthBytes = 0;
    for (std::size_t i = leading; i < size;) {
        std::size_t end = i + 1;
        while (end < size && data[end] != 0xF0) ++end;
        bodies.emplace_back(data + i + 1, data + end);
        lengthBytes += LengthFieldBytes(end - i - 1);
        i = end;
    }

    Require(image.size() == 84 + (size - leading) + bodies.size() + lengthBytes, "image size as laid out");
    const std::size_t from = CheckSmfFrame(image, Credit, bodies.empty() ? 0 : 12);
    const std::vector<SysexEvent> events = ReadSysexEvents(image, from, image.size() - 11);
    Require(events.size() == bodies.size(), "one sysex event per F0");
    for (std::size_t i = 0; i < events.size(); ++i) {
        Require(events[i].delta == (i == 0 ? 0u : 12u), "delta time 0 first, then 12");
        Require(events[i].body == bodies[i], "event body equals the message body");
    }

    if (IsDumpOfCompleteMessages(bodies, leading)) {
        FuzzJob back(ctMidiToSysex, image.data(), image.size());
        back.job.SkipToFirstSysex();
        back.job.ExtractSysexFromSmf();
        Require(back.host.errorBoxes.empty(), "no message converting our own file back");
        Require(back.Output() == Bytes(data, data + size), "Midi to Sysex gives the dump back");
    }
    return 0;
}
