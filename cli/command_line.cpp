#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <ostream>
#include <new>
#include <optional>
#include <chrono>
#include <cstdint>

#include "cli/argument_paths.h"
#include "cli/check_command.h"
#include "cli/cli_host.h"
#include "cli/command_options.h"
#include "cli/message_text.h"
#include "cli/port_commands.h"
#include "cli/standard_streams.h"
#include "cli/stream_command.h"
#include "platform/exceptions.h"
#include "platform/version.h"

namespace quorvel {
namespace {

void PrintMessage(const std::string& text) {
    std::cerr << MessagePrefix << EscapeControls(text) << '\n';
}

// Whatever went to stdout has to have been written for the run to count.
ExitCode ExitAfterStdout(DescriptorOutput& stdoutBuffer, ExitCode code) {
    std::string reason;
    if (stdoutBuffer.Finish(reason)) return code;
    PrintMessage("Cannot write to standard output (" + reason + ")");
    return ExitCode::Problem;
}

ExitCode PrintOnStdout(const std::string& text) {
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

ExitCode Convert(TConversionType type, const std::string& inputDir, const std::string& outputDir,
                 const CommandOptions& options) {
    CliHost host(type, inputDir, outputDir, options.files, options.verbose, std::cerr);
    ConversionJob job(host);
    job.BaseCaption = std::string(Row(type).caption);
    const bool clean = host.Run([&] { job.bOpenFilesClick(); });
    return clean ? ExitCode::Converted : ExitCode::Problem;
}

// The port command the options ask for, or a usage message when they are
// not one.
ExitCode RunPortCommand(const CommandOptions& options) {
    if (const auto problem = PortUsageProblem(options)) {
        PrintMessage(*problem);
        return ExitCode::Usage;
    }
    PortSettings settings;
    settings.midiApi = options.midiApi;
    settings.quiet = options.quiet;
    settings.force = options.force;
    settings.pacing = {options.pauseMs, options.rate, options.packet};
    settings.limits.idle = std::chrono::milliseconds(options.idleMs);
    settings.limits.timeout = std::chrono::duration_cast<midi::Duration>(std::chrono::duration<double>(options.timeoutSeconds));
    if (options.listPorts) {
        DescriptorOutput stdoutBuffer(STDOUT_FILENO);
        std::ostream out(&stdoutBuffer);
        const ExitCode code = RunListPorts(settings, out, std::cerr);
        return ExitAfterStdout(stdoutBuffer, code);
    }
    if (options.sendPort) return RunSend(settings, *options.sendPort, options.files, std::cerr);
    return RunReceive(settings, *options.receivePort, *options.outputDir, options.requestFile, options.requestPort,
                      std::cerr);
}

ExitCode RunParsed(const CommandOptions& options) {
    if (options.listPorts || options.sendPort || options.receivePort) return RunPortCommand(options);
    const StreamUse streams = StreamsOf(options);
    if (const auto problem = UsageProblem(options, streams)) {
        PrintMessage(*problem);
        return ExitCode::Usage;
    }
    const auto type = options.typeText.empty() ? std::nullopt : ParseConversionType(options.typeText);
    // Standard input needs no folder, so a lost current folder does not stop it.
    if (streams.toStdout && streams.fromStdin > 0)
        return ConvertToStandardOutput(*type, {}, options.files.front(), options.verbose);

    const auto inputDir = AbsoluteFolder(options.inputDir, "--input-dir");
    if (!inputDir) return ExitCode::Problem;
    if (streams.toStdout) return ConvertToStandardOutput(*type, *inputDir, options.files.front(), options.verbose);
    if (options.check) {
        DescriptorOutput stdoutBuffer(STDOUT_FILENO);
        std::ostream out(&stdoutBuffer);
        const bool clean = RunCheck(type, *inputDir, options.files, out, options.json);
        return ExitAfterStdout(stdoutBuffer, clean ? ExitCode::Converted : ExitCode::Problem);
    }
    const auto outputDir = AbsoluteFolder(options.outputDir, "--output-dir");
    if (!outputDir) return ExitCode::Problem;
    return Convert(*type, *inputDir, *outputDir, options);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Converts MIDI files, sysex dumps and hex text, in batches.", "quorvel-convert"};
    app.set_version_flag("--version", "quorvel-convert " + std::string(QuorvelVersion));

    // CLI11 takes "/x" for an option on Windows; here it is a path, as "-x"
    // and "--x" are the options on every system.
    app.allow_windows_style_options(false);

    CommandOptions options;
    AddOptions(app, options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return ExitStatus(PrintOnStdout(app.help()));
    } catch (const CLI::CallForVersion&) {
        return ExitStatus(PrintOnStdout(app.version() + "\n"));
    } catch (const CLI::ParseError& e) {
        PrintMessage(e.what());
        PrintMessage("Run with --help for more information.");
        return ExitStatus(ExitCode::Usage);
    }
    return ExitStatus(RunParsed(options));
}

}  // namespace quorvel
