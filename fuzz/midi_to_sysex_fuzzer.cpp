// SPDX-License-Identifier: MIT
// Midi to Sysex on any file that passes the header test: no byte at or past
// InLen is read (the sanitizer watches the spare byte too), the output never
// leaves OutBuf, every message starts with F0, and the output is no longer
// than the input unless the block-size message says why.

#include <string>

#include "fuzz/fuzz_job.h"

namespace {

const std::string BlockSizeStart = "There is a problem with the sysex block size.\n     Block is ";
const std::string BlockSizeEnd = " bytes. \n   Most likely it is a corrupt Midi file.";

bool IsBlockSizeMessage(const std::string& text) {
    if (text.size() <= BlockSizeStart.size() + BlockSizeEnd.size()) return false;
    if (text.compare(0, BlockSizeStart.size(), BlockSizeStart) != 0) return false;
    if (text.compare(text.size() - BlockSizeEnd.size(), BlockSizeEnd.size(), BlockSizeEnd) != 0) return false;
    const std::string number =
        text.substr(BlockSizeStart.size(), text.size() - BlockSizeStart.size() - BlockSizeEnd.size());
    if (number.size() > 1 && number[0] == '0') return false;
    for (char c : number)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    using namespace quorvel::fuzz;

    // The batch run hands over only files that begin with the tag, so the
    // fuzzer's first four bytes are taken for it whatever they are.
    Bytes file(data, data + size);
    for (std::size_t i = 0; i < 4 && i < file.size(); ++i) file[i] = static_cast<std::uint8_t>("MThd"[i]);
    FuzzJob run(ctMidiToSysex, file.data(), file.size());
    if (run.job.HeaderTag != "MThd") return 0;

    run.job.SkipToFirstSysex();
    run.job.ExtractSysexFromSmf();
    const Bytes out = run.Output();

    Require(run.host.errorBoxes.size() <= 1, "at most one box per file");
    const bool reported = !run.host.errorBoxes.empty();
    if (reported) {
        Require(IsBlockSizeMessage(run.host.errorBoxes[0]), "the only box is the block-size message");
        Require(run.job.ErrorText == run.host.errorBoxes[0], "ErrorText holds the box's text");
    }
    Require(reported || run.job.OutLen <= run.job.InLen, "no more than InLen bytes without the block-size message");
    Require(run.job.OutLen <= 2 * run.job.FileSize, "no more than the room of OutBuf");
    Require(out.empty() || out[0] == 0xF0, "the output starts with F0");
    return 0;
}
