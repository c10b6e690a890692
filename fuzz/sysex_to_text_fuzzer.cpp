// SPDX-License-Identifier: MIT
// Sysex to Text on any file: every byte as two uppercase digits and a blank,
// lines ended where the status-byte count says, and the saved text read back
// by Text to Sysex gives exactly the input bytes.

#include "fuzz/fuzz_job.h"

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

// The lines as the layout rule cuts them, independently of the converter.
std::vector<std::string> ExpectedLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    int counter = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        line += Digits[b >> 4];
        line += Digits[b & 15];
        line += ' ';
        if (b >= 0x80 && b <= 0xBF) counter = 13;
        if (b >= 0xC0 && b <= 0xDF) counter = 14;
        if (b >= 0xE0 && b <= 0xEF) counter = 13;
        if (b == 0xF7 || counter > 32) {
            lines.push_back(line);
            line.clear();
            counter = 0;
        } else {
            ++counter;
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using namespace quorvel::fuzz;

    FuzzJob run(ctSysexToText, data, size);
    run.Convert(ctSysexToText);
    std::string expected;
    for (const std::string& line : ExpectedLines(data, size)) (expected += line) += "\r\n";
    const Bytes text = run.Output();
    Require(std::string(text.begin(), text.end()) == expected, "lines as laid out, each ended by CR LF");

    FuzzJob back(ctTextToSysex, text.data(), text.size());
    back.Convert(ctTextToSysex);
    Require(back.Output() == Bytes(data, data + size), "Text to Sysex reads the text back to the input");
    return 0;
}
