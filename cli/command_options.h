// SPDX-License-Identifier: MIT
#pragma once
// quorvel-convert's options: the fields they fill, how they are declared to
// the parser, and the rules of which of them go together.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "midi/paced_sender.h"

namespace CLI {
class App;
}

namespace quorvel {

struct CommandOptions {
    std::string typeText;
    std::optional<std::string> inputDir;   // none: the current folder
    std::optional<std::string> outputDir;  // none: the current folder
    bool verbose = false;
    bool check = false;
    bool json = false;
    std::vector<std::string> files;
    bool recursive = false;  // -r: folders among the FILEs
    bool follow = false;     // symlinked folders are walked too
    // --pace: "cable[=BYTES_PER_S][,GAP_MS]" for a conversion, "file" with
    // --send (a MIDI file's messages at its own times); empty when absent.
    std::string pace;
    bool duplicates = false;  // the FILEs are folders to search for duplicates

    // The inventory commands.
    bool list = false;
    bool split = false;
    std::optional<std::string> joinOutput;

    // The port commands.
    bool listPorts = false;
    std::optional<std::string> sendPort;
    std::optional<std::string> receivePort;
    std::optional<std::string> requestFile;
    std::optional<std::string> requestPort;
    std::string midiApi;
    std::int64_t pauseMs = 100;
    std::int64_t rate = midi::CableBytesPerSecond;
    std::int64_t packet = 0;
    std::int64_t idleMs = 1000;
    double timeoutSeconds = 0;
    bool quiet = false;
    bool force = false;
    std::int64_t fileGapMs = 0;  // --file-gap-ms, with --send
};

// Declares every option to app, in the order --help lists them, each filling
// its field of options.
void AddOptions(CLI::App& app, CommandOptions& options);

// "conversion type:" and each type's command-line name and number.
std::string TypeHelp();

// The usage message for --list, --split and --join used wrongly, or nothing.
std::optional<std::string> InventoryUsageProblem(const CommandOptions& options);
// What --pace takes for a send that follows each MIDI file's own timing.
inline constexpr const char* PaceOfFile = "file";

// The usage message for port options that do not go together, or nothing.
std::optional<std::string> PortUsageProblem(const CommandOptions& options);

// How a conversion uses the standard streams.
struct StreamUse {
    std::ptrdiff_t fromStdin = 0;    // FILEs that are `-`
    bool outputDirIsStdout = false;  // --output-dir -
    bool toStdout = false;           // the output goes to standard output
};

StreamUse StreamsOf(const CommandOptions& options);

// The usage message for --duplicates with options it does not take, or nothing.
std::optional<std::string> DuplicatesUsageProblem(const CommandOptions& options);

// The usage message for conversion or check options that do not go
// together, or nothing (this includes a --pace the conversion cannot take).
std::optional<std::string> UsageProblem(const CommandOptions& options, const StreamUse& streams);

}  // namespace quorvel
