#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <ostream>
#include <new>
#include <optional>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <cstdint>

#include "cli/argument_paths.h"
#include "cli/check_command.h"
#include "cli/cli_host.h"
#include "cli/message_text.h"
#include "cli/port_commands.h"
#include "cli/standard_streams.h"
#include "cli/stream_command.h"
#include "midi/port_system.h"
#include "platform/exceptions.h"

namespace quorvel {
namespace {

struct Options {
    std::string typeText;
    std::optional<std::string> inputDir;   // none: the current folder
    std::optional<std::string> outputDir;  // none: the current folder
    bool verbose = false;
    bool check = false;
    bool json = false;
    std::vector<std::string> files;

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
};

int Exit(ExitCode code) { return static_cast<int>(code); }

void PrintMessage(const std::string& text) {
    std::cerr << "quorvel-convert: " << EscapeControls(text) << '\n';
}

std::string TypeHelp() {
    std::string text = "conversion type:";
    for (const ConversionTypeRow& row : ConversionTypes())
        text += " " + std::string(row.cliName) + " (" + std::to_string(row.type) + ")";
    return text;
}

// Whatever went to stdout has to have been written for the run to count.
int ExitAfterStdout(DescriptorOutput& stdoutBuffer, ExitCode code) {
    std::string reason;
    if (stdoutBuffer.Finish(reason)) return Exit(code);
    PrintMessage("Cannot write to standard output (" + reason + ")");
    return Exit(ExitCode::Problem);
}

int PrintOnStdout(const std::string& text) {
    DescriptorOutput stdoutBuffer(STDOUT_FILENO);
    std::ostream(&stdoutBuffer) << text;
    return ExitAfterStdout(stdoutBuffer, ExitCode::Converted);
}

// A folder option made absolute: the current folder when it was not given.
// Messages then name every file unambiguously.
std::optional<std::string> AbsoluteFolder(const std::optional<std::string>& given, const char* option) {
    std::string reason;
    const auto folder = given ? AbsolutePath(*given, reason) : CurrentFolder(reason);
    if (folder) return folder;
    if (given)
        PrintMessage("Cannot find the folder \"" + *given + "\" of " + option +
                     ": the current folder cannot be found (" + reason + ")");
    else
        PrintMessage(std::string("Cannot find the current folder, the default of ") + option + " (" + reason + ")");
    return std::nullopt;
}

int Convert(TConversionType type, const std::string& inputDir, const std::string& outputDir, const Options& options) {
    CliHost host(type, inputDir, outputDir, options.files, options.verbose, std::cerr);
    ConversionJob job(host);
    job.BaseCaption = std::string(Row(type).caption);
    const bool clean = host.Run([&] { job.bOpenFilesClick(); });
    return Exit(clean ? ExitCode::Converted : ExitCode::Problem);
}

// The numbers of the port options, checked as text with a message of our
// own: CLI11's range messages print the limits of the type in full.
CLI::Validator WholeNumber(std::int64_t least) {
    return CLI::Validator(
        [least](std::string& text) -> std::string {
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc() && end == text.data() + text.size() && value >= least) return {};
            return "'" + text + "' is not a whole number of " + std::to_string(least) + " or more";
        },
        "N");
}

CLI::Validator Seconds() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (!text.empty() && end == text.c_str() + text.size() && value >= 0 && value < 1e9) return {};
            return "'" + text + "' is not a number of seconds, 0 or more";
        },
        "S");
}

std::string MidiApiHelp() {
    std::string names;
    for (const std::string& name : midi::MidiSystemNames()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// The port command the options ask for, or a usage message when they are
// not one; -o is the file that --receive writes.
int RunPortCommand(const Options& options) {
    const int commands = int{options.listPorts} + int{options.sendPort.has_value()} +
                         int{options.receivePort.has_value()};
    if (commands > 1 || !options.typeText.empty() || options.check) {
        PrintMessage("--list-ports, --send and --receive each go alone, without --type or --check");
        return Exit(ExitCode::Usage);
    }
    if (!options.midiApi.empty()) {
        const auto names = midi::MidiSystemNames();
        if (std::find(names.begin(), names.end(), options.midiApi) == names.end()) {
            PrintMessage("unknown MIDI system '" + options.midiApi + "'; this build has: " + MidiApiHelp());
            return Exit(ExitCode::Usage);
        }
    }
    if (options.receivePort && (!options.outputDir || options.outputDir->empty())) {
        PrintMessage("--receive needs -o FILE, the file to write what arrives to");
        return Exit(ExitCode::Usage);
    }
    if (options.sendPort && options.files.empty()) {
        PrintMessage("--send needs at least one FILE");
        return Exit(ExitCode::Usage);
    }
    if (!options.sendPort && !options.files.empty()) {
        PrintMessage("FILE arguments go with --send only; --receive writes the file of -o");
        return Exit(ExitCode::Usage);
    }
    if ((options.requestFile || options.requestPort) && !options.receivePort) {
        PrintMessage("--request and --request-port go with --receive");
        return Exit(ExitCode::Usage);
    }

    PortSettings settings;
    settings.midiApi = options.midiApi;
    settings.quiet = options.quiet;
    settings.pacing = {options.pauseMs, options.rate, options.packet};
    settings.limits.idle = std::chrono::milliseconds(options.idleMs);
    settings.limits.timeout = std::chrono::duration_cast<midi::Duration>(std::chrono::duration<double>(options.timeoutSeconds));
    if (options.listPorts) {
        DescriptorOutput stdoutBuffer(STDOUT_FILENO);
        std::ostream out(&stdoutBuffer);
        const ExitCode code = RunListPorts(settings, out, std::cerr);
        return ExitAfterStdout(stdoutBuffer, code);
    }
    if (options.sendPort) return Exit(RunSend(settings, *options.sendPort, options.files, std::cerr));
    return Exit(RunReceive(settings, *options.receivePort, *options.outputDir, options.requestFile,
                           options.requestPort, std::cerr));
}

int RunParsed(const Options& options) {
    if (options.listPorts || options.sendPort || options.receivePort) return RunPortCommand(options);
    if (options.typeText.empty() && !options.check) {
        PrintMessage("--type is required; " + TypeHelp());
        return Exit(ExitCode::Usage);
    }
    const auto type = options.typeText.empty() ? std::nullopt : ParseConversionType(options.typeText);
    if (!type && !options.typeText.empty()) {
        PrintMessage("unknown conversion type '" + options.typeText + "'; " + TypeHelp());
        return Exit(ExitCode::Usage);
    }
    // An empty text names no folder; taken as one it would be the current
    // folder, which the user did not ask for.
    const std::pair<const std::optional<std::string>*, const char*> folders[] = {
        {&options.inputDir, "--input-dir"}, {&options.outputDir, "--output-dir"}};
    for (const auto& [folder, option] : folders) {
        if (folder->has_value() && (*folder)->empty()) {
            PrintMessage(std::string(option) + " needs a folder name, not an empty text");
            return Exit(ExitCode::Usage);
        }
    }
    if (options.json && !options.check) {
        PrintMessage("--json goes with --check");
        return Exit(ExitCode::Usage);
    }
    if (options.check && options.files.empty()) {
        PrintMessage("--check needs at least one FILE");
        return Exit(ExitCode::Usage);
    }
    // Standard input is there once: a second `-` would read it empty.
    const auto fromStdin = std::count_if(options.files.begin(), options.files.end(),
                                         [](const std::string& f) { return IsStandardStream(f); });
    if (fromStdin > 1) {
        PrintMessage("- (standard input) can be given only once");
        return Exit(ExitCode::Usage);
    }
    const bool outputDirIsStdout = options.outputDir && IsStandardStream(*options.outputDir);
    const bool toStdout = !options.check && (fromStdin > 0 || outputDirIsStdout);
    if (toStdout && options.files.size() != 1) {
        PrintMessage("standard output takes the output of one FILE; " + std::to_string(options.files.size()) +
                     " given");
        return Exit(ExitCode::Usage);
    }
    if (toStdout && options.outputDir && !outputDirIsStdout) {
        PrintMessage("the output of - (standard input) goes to standard output; --output-dir " +
                     EscapeControls(*options.outputDir) + " names no place for it");
        return Exit(ExitCode::Usage);
    }
    // Standard input needs no folder, so a lost current folder does not stop it.
    if (toStdout && fromStdin > 0) return ExitStatus(ConvertToStandardOutput(*type, {}, options.files.front(), options.verbose));

    const auto inputDir = AbsoluteFolder(options.inputDir, "--input-dir");
    if (!inputDir) return Exit(ExitCode::Problem);
    if (toStdout) return ExitStatus(ConvertToStandardOutput(*type, *inputDir, options.files.front(), options.verbose));
    if (options.check) {
        DescriptorOutput stdoutBuffer(STDOUT_FILENO);
        std::ostream out(&stdoutBuffer);
        const bool clean = RunCheck(type, *inputDir, options.files, out, options.json);
        return ExitAfterStdout(stdoutBuffer, clean ? ExitCode::Converted : ExitCode::Problem);
    }
    const auto outputDir = AbsoluteFolder(options.outputDir, "--output-dir");
    if (!outputDir) return Exit(ExitCode::Problem);
    return Convert(*type, *inputDir, *outputDir, options);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Converts MIDI files, sysex dumps and hex text, in batches.", "quorvel-convert"};
    app.set_version_flag("--version", "quorvel-convert 0.1.0");

    Options options;
    app.add_option("-t,--type", options.typeText, TypeHelp() + " (with --check: read the files as its source form)");
    app.add_flag("--check", options.check,
                 "convert nothing: print a report of each file's sysex messages and problems on stdout; "
                 "exit 1 when any file has a problem");
    app.add_flag("--json", options.json, "with --check: the reports as one JSON document on stdout");
    app.add_option("-o,--output-dir", options.outputDir,
                   "folder the converted files are written to (default: current folder); "
                   "- writes the output of one FILE to stdout; with --receive: the file the received messages are written to");
    app.add_option("-i,--input-dir", options.inputDir,
                   "folder that relative FILE names are taken from (default: current folder)");
    app.add_flag("-v,--verbose", options.verbose, "print each caption text as the run sets it, on stderr");
    app.add_option("FILE", options.files,
                   "files to convert (or with --send: to send), in order; - reads stdin and writes its output to stdout "
                   "(./- names a file)");

    app.add_flag("--list-ports", options.listPorts, "print the MIDI input and output ports, with their numbers");
    app.add_option("--send", options.sendPort,
                   "send the sysex messages of each FILE (.syx, .mid, .txt) to the output PORT "
                   "(a number or name from --list-ports)")
        ->type_name("PORT");
    app.add_option("--receive", options.receivePort,
                   "record the sysex messages that arrive at the input PORT into the -o FILE "
                   "(.syx, or .mid / .txt by its extension)")
        ->type_name("PORT");
    app.add_option("--request", options.requestFile, "with --receive: send this file's messages first")
        ->type_name("FILE");
    app.add_option("--request-port", options.requestPort,
                   "with --request: the output port to send it to (default: the one PORT names)")
        ->type_name("PORT");
    app.add_option("--midi-api", options.midiApi,
                   "MIDI system to use: " + MidiApiHelp() + " (default: the first that works)");
    app.add_option("--pause-ms", options.pauseMs, "milliseconds between messages (and packets) sent (default: 100)")
        ->check(WholeNumber(0));
    app.add_option("--rate", options.rate,
                   "send at most this many bytes a second (default: 3125, a MIDI cable's speed; 0: no limit)")
        ->check(WholeNumber(0));
    app.add_option("--packet", options.packet,
                   "send long messages in pieces of this many bytes, with the pause between them (default: whole)")
        ->check(WholeNumber(0));
    app.add_option("--idle-ms", options.idleMs,
                   "with --receive: stop when nothing came for this many milliseconds after the first message "
                   "(default: 1000)")
        ->check(WholeNumber(1));
    app.add_option("--timeout", options.timeoutSeconds,
                   "with --receive: stop after this many seconds at most (default: 0, no limit)")
        ->check(Seconds());
    app.add_flag("-q,--quiet", options.quiet, "with --send and --receive: no progress line");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return PrintOnStdout(app.help());
    } catch (const CLI::CallForVersion&) {
        return PrintOnStdout(app.version() + "\n");
    } catch (const CLI::ParseError& e) {
        PrintMessage(e.what());
        PrintMessage("Run with --help for more information.");
        return Exit(ExitCode::Usage);
    }
    return RunParsed(options);
}

}  // namespace quorvel
