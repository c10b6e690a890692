// SPDX-License-Identifier: MIT
#include "cli/command_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "cli/message_text.h"
#include "cli/stream_command.h"
#include "convert/cable_pace.h"
#include "convert/conversion_types.h"
#include "midi/port_system.h"

namespace quorvel {
namespace {

// The numbers of the port options, checked as text with a message of our
// own: CLI11's range messages print the limits of the type in full. The
// largest keep every sum of times and sizes the sender makes far from
// overflowing.
CLI::Validator WholeNumber(std::int64_t least, std::int64_t most, const char* mostMeaning) {
    return CLI::Validator(
        [least, most, mostMeaning](std::string& text) -> std::string {
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool whole = end == text.data() + text.size();
            const bool tooLarge = whole && (error == std::errc::result_out_of_range ? text.front() != '-' : value > most);
            if (tooLarge)
                return "'" + text + "' is more than " + std::to_string(most) + " (" + mostMeaning + ")";
            if (error == std::errc() && whole && value >= least) return {};
            return "'" + text + "' is not a whole number of " + std::to_string(least) + " or more";
        },
        "N");
}

constexpr std::int64_t DayMs = 24 * 60 * 60 * 1000;
constexpr double DaySeconds = 24 * 60 * 60;

CLI::Validator Seconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            const bool number = !text.empty() && end == text.c_str() + text.size() && value >= 0;
            if (number && value <= DaySeconds) return {};
            if (number) return "'" + text + "' is more than 86400 (24 hours)";
            return "'" + text + "' is not a number of seconds, 0 or more";
        },
        "S");
}

std::string MidiApiHelp() {
    std::string names;
    for (const std::string& name : midi::MidiSystemNames()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

void AddConversionOptions(CLI::App& app, CommandOptions& options) {
    app.add_option("-t,--type", options.typeText, TypeHelp() + " (with --check: read the files as its source form)");
    app.add_flag("--check", options.check,
                 "convert nothing: print a report of each file's sysex messages and problems on stdout; "
                 "exit 1 when any file has a problem");
    app.add_flag("--json", options.json,
                 "with --check, --list or --duplicates: the reports as one JSON document on stdout");
    app.add_option("-o,--output-dir", options.outputDir,
                   "folder the converted files are written to, made with its parents when missing (default: current folder); "
                   "- writes the output of one FILE to stdout; with --receive: the file the received messages are written to");
    app.add_option("-i,--input-dir", options.inputDir,
                   "folder that relative FILE names are taken from (default: current folder)");
    app.add_flag("-v,--verbose", options.verbose, "print each caption text as the run sets it, on stderr");
    app.add_flag("-r,--recursive", options.recursive,
                 "FILEs may be folders: convert (or --check) every file under them whose extension fits the type, "
                 "letters of any case, each output in the same relative folder under --output-dir (created as "
                 "needed)");
    app.add_flag("--follow", options.follow,
                 "with -r and --duplicates: walk symlinked folders too (each folder once)");
    app.add_option("--pace", options.pace,
                   "cable[=BYTES_PER_S][,GAP_MS] with sysex-to-midi and text-to-midi: each event starts once the "
                   "one before has had its time on a MIDI cable at the file's tempo (default 3125 bytes a second, "
                   "plus a gap of 20 ms); without it events are 12 ticks apart. With --send: 'file' sends the "
                   "messages of a .mid at the file's own times (its delta times at its tempo map and division, from "
                   "the start of each file) in place of the pause between them, never sooner than the rate allows")
        ->type_name("TEXT");
    app.add_flag("--duplicates", options.duplicates,
                 "convert nothing: walk the folders given as FILEs and print the groups of files holding the same "
                 "sysex data (device ID, channel and checksum aside where the maker's format has them); with "
                 "--json as one JSON document");
    app.add_option("FILE", options.files,
                   "files to convert (or with --send: to send), in order; - reads stdin and writes its output to stdout "
                   "(./- names a file)");
}

void AddInventoryOptions(CLI::App& app, CommandOptions& options) {
    app.add_flag("--list", options.list,
                 "convert nothing: print one line per sysex message of each FILE on stdout: offset, length, maker, "
                 "model, kind, channel or device ID, patch names, checksum");
    app.add_flag("--split", options.split,
                 "write each message of each FILE (each voice of a DX7 32-voice bank, as a single voice) to its own "
                 "BASE-NNN-Name.syx in the --output-dir folder");
    app.add_option("--join", options.joinOutput,
                   "write the messages of every FILE, in order, as one dump to OUT; DX7 single voices become a "
                   "32-voice bank, the places left filled with the init voice")
        ->type_name("OUT");
}

void AddPortOptions(CLI::App& app, CommandOptions& options) {
    app.add_flag("--list-ports", options.listPorts, "print the MIDI input and output ports, with their numbers");
    app.add_option("--send", options.sendPort,
                   "send the sysex messages of each FILE (.syx, .mid, .txt; - reads stdin, taken by its content) "
                   "to the output PORT (a number or name from --list-ports)")
        ->type_name("PORT");
    app.add_option("--receive", options.receivePort,
                   "record the sysex messages that arrive at the input PORT into the -o FILE "
                   "(.syx, or .mid / .txt by its extension; - writes the dump to stdout)")
        ->type_name("PORT");
    app.add_option("--request", options.requestFile, "with --receive: send this file's messages first")
        ->type_name("FILE");
    app.add_option("--request-port", options.requestPort,
                   "with --request: the output port to send it to (default: the output of the device the input "
                   "PORT belongs to)")
        ->type_name("PORT");
    app.add_option("--midi-api", options.midiApi,
                   "MIDI system to use: " + MidiApiHelp() + " (default: the first that works)");
    app.add_option("--pause-ms", options.pauseMs,
                   "milliseconds of pause after each message (and packet) sent, the last one too, so that "
                   "consecutive sends keep it (default: 100, at most 86400000: 24 hours)")
        ->check(WholeNumber(0, DayMs, "24 hours"));
    app.add_option("--rate", options.rate,
                   "send at most this many bytes a second, inside a message too (default: 3125, a MIDI cable's "
                   "speed; 0: as fast as the port takes them; at most 10000000)")
        ->check(WholeNumber(0, 10'000'000, "10 MB a second"));
    app.add_option("--packet", options.packet,
                   "send long messages in pieces of this many bytes, each at the rate, with the pause after each "
                   "(default: whole; at most 1048576)")
        ->check(WholeNumber(0, 1 << 20, "1 MiB"));
    app.add_option("--idle-ms", options.idleMs,
                   "with --receive: stop when nothing came for this many milliseconds after the first message "
                   "(default: 1000, at most 86400000)")
        ->check(WholeNumber(1, DayMs, "24 hours"));
    app.add_option("--timeout", options.timeoutSeconds,
                   "with --receive: stop after this many seconds at most (default: 0, no limit; at most 86400)")
        ->check(Seconds());
    app.add_option("--file-gap-ms", options.fileGapMs,
                   "with --send: at least this many milliseconds between the last byte of one FILE and the first "
                   "of the next, in place of the pause when longer (default: 0; at most 86400000)")
        ->check(WholeNumber(0, DayMs, "24 hours"));
    app.add_flag("-q,--quiet", options.quiet, "with --send and --receive: no progress line");
    app.add_flag("--force", options.force,
                 "with --send and --request: send files whose messages have problems --check reports "
                 "(never one without a well-formed sysex message)");
}

// How many FILEs are - (standard input).
std::ptrdiff_t StandardInputCount(const std::vector<std::string>& files) {
    return std::count_if(files.begin(), files.end(), [](const std::string& f) { return IsStandardStream(f); });
}

std::string CablePacedTypes() {
    std::string names;
    for (const ConversionTypeRow& row : ConversionTypes()) {
        if (row.cablePaced) names += " " + std::string(row.cliName);
    }
    return names;
}

}  // namespace

void AddOptions(CLI::App& app, CommandOptions& options) {
    AddConversionOptions(app, options);
    AddInventoryOptions(app, options);
    AddPortOptions(app, options);
}

std::string TypeHelp() {
    std::string text = "conversion type:";
    for (const ConversionTypeRow& row : ConversionTypes())
        text += " " + std::string(row.cliName) + " (" + std::to_string(row.type) + ")";
    return text;
}

std::optional<std::string> InventoryUsageProblem(const CommandOptions& options) {
    const int commands = int{options.list} + int{options.split} + int{options.joinOutput.has_value()};
    if (commands > 1 || !options.typeText.empty() || options.check)
        return "--list, --split and --join each go alone, without --type or --check";
    if (options.joinOutput && options.joinOutput->empty()) return "--join needs the name of the file to write";
    if (options.json && !options.list) return "--json goes with --check, --list or --duplicates";
    if (options.outputDir && options.outputDir->empty()) return "--output-dir needs a folder name, not an empty text";
    if (options.outputDir && !options.split) return "--output-dir goes with --split here; --join names its file";
    if (options.files.empty()) return (options.list ? "--list" : options.split ? "--split" : "--join") +
                                      std::string(" needs at least one FILE");
    const auto fromStdin = StandardInputCount(options.files);
    if (fromStdin > 1) return "- (standard input) can be given only once";
    return std::nullopt;
}

std::optional<std::string> DuplicatesUsageProblem(const CommandOptions& options) {
    if (!options.typeText.empty() || options.check || options.recursive || !options.pace.empty())
        return "--duplicates goes alone, without --type, --check, -r or --pace (it always walks the folders)";
    if (options.files.empty()) return "--duplicates needs at least one FOLDER";
    for (const std::string& file : options.files) {
        if (IsStandardStream(file)) return "--duplicates walks folders; - (standard input) is none";
    }
    return std::nullopt;
}

std::optional<std::string> PortUsageProblem(const CommandOptions& options) {
    if (options.list || options.split || options.joinOutput)
        return "--list, --split and --join go without --list-ports, --send and --receive";
    const int commands = int{options.listPorts} + int{options.sendPort.has_value()} +
                         int{options.receivePort.has_value()};
    if (commands > 1 || !options.typeText.empty() || options.check)
        return "--list-ports, --send and --receive each go alone, without --type or --check";
    if (!options.midiApi.empty()) {
        const auto names = midi::MidiSystemNames();
        if (std::find(names.begin(), names.end(), options.midiApi) == names.end())
            return "unknown MIDI system '" + options.midiApi + "'; this build has: " + MidiApiHelp();
    }
    // -o is the file that --receive writes.
    if (options.receivePort && (!options.outputDir || options.outputDir->empty()))
        return "--receive needs -o FILE, the file to write what arrives to";
    if (options.sendPort && options.files.empty()) return "--send needs at least one FILE";
    if (!options.sendPort && !options.files.empty())
        return "FILE arguments go with --send only; --receive writes the file of -o";
    if ((options.requestFile || options.requestPort) && !options.receivePort)
        return "--request and --request-port go with --receive";
    if (options.force && !options.sendPort && !options.requestFile) return "--force goes with --send or --request";
    if (!options.pace.empty() && !options.sendPort) return "--pace goes with --send or a conversion to Midi";
    if (!options.pace.empty() && options.pace != PaceOfFile)
        return "--pace with --send takes 'file' (the timing of each .mid sent)";
    if (options.fileGapMs > 0 && !options.sendPort) return "--file-gap-ms goes with --send";
    // Standard input is there once: a second `-` would read it empty.
    const auto fromStdin = StandardInputCount(options.files);
    if (fromStdin + (options.requestFile && IsStandardStream(*options.requestFile) ? 1 : 0) > 1)
        return "- (standard input) can be given only once";
    return std::nullopt;
}

StreamUse StreamsOf(const CommandOptions& options) {
    StreamUse streams;
    streams.fromStdin = StandardInputCount(options.files);
    streams.outputDirIsStdout = options.outputDir && IsStandardStream(*options.outputDir);
    streams.toStdout = !options.check && (streams.fromStdin > 0 || streams.outputDirIsStdout);
    return streams;
}

std::optional<std::string> UsageProblem(const CommandOptions& options, const StreamUse& streams) {
    if (options.typeText.empty() && !options.check) return "--type is required; " + TypeHelp();
    if (!options.typeText.empty() && !ParseConversionType(options.typeText))
        return "unknown conversion type '" + options.typeText + "'; " + TypeHelp();
    // An empty text names no folder; taken as one it would be the current
    // folder, which the user did not ask for.
    const std::pair<const std::optional<std::string>*, const char*> folders[] = {
        {&options.inputDir, "--input-dir"}, {&options.outputDir, "--output-dir"}};
    for (const auto& [folder, option] : folders) {
        if (folder->has_value() && (*folder)->empty())
            return std::string(option) + " needs a folder name, not an empty text";
    }
    if (options.json && !options.check) return "--json goes with --check, --list or --duplicates";
    if (options.follow && !options.recursive) return "--follow goes with -r or --duplicates";
    if (options.fileGapMs > 0) return "--file-gap-ms goes with --send";
    if (!options.pace.empty()) {
        if (options.check) return "--pace goes with a conversion or --send, not with --check";
        if (options.pace == PaceOfFile)
            return "--pace file goes with --send; a conversion takes --pace cable[=BYTES_PER_S][,GAP_MS]";
        const CablePaceText pace = ParseCablePace(options.pace);
        if (!pace.pace) return pace.problem;
        if (const auto type = ParseConversionType(options.typeText); type && !Row(*type).cablePaced)
            return "--pace cable goes with the types that write MIDI files:" + CablePacedTypes();
    }
    if (options.check && options.files.empty()) return "--check needs at least one FILE";
    // Standard input is there once: a second `-` would read it empty.
    if (streams.fromStdin > 1) return "- (standard input) can be given only once";
    if (options.recursive && streams.toStdout && !options.check)
        return "-r writes each output into --output-dir; standard output takes the output of one FILE";
    if (streams.toStdout && options.files.size() != 1)
        return "standard output takes the output of one FILE; " + std::to_string(options.files.size()) + " given";
    if (streams.toStdout && options.outputDir && !streams.outputDirIsStdout)
        return "the output of - (standard input) goes to standard output; --output-dir " +
               EscapeControls(*options.outputDir) + " names no place for it";
    return std::nullopt;
}

}  // namespace quorvel
