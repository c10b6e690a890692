#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <ostream>
#include <new>
#include <optional>

#include "cli/argument_paths.h"
#include "cli/check_command.h"
#include "cli/cli_host.h"
#include "cli/message_text.h"
#include "cli/standard_streams.h"
#include "cli/stream_command.h"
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
    try {
        job.bOpenFilesClick();
    } catch (const std::bad_alloc&) {
        host.ReportException("Out of memory");
    } catch (const Exception& e) {
        host.ReportException(e.Message());
    } catch (const std::exception& e) {
        host.ReportException(e.what());
    }
    host.FinishRun();
    return Exit(host.SawProblem() ? ExitCode::Problem : ExitCode::Converted);
}

int RunParsed(const Options& options) {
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
    if (toStdout && fromStdin > 0) return ConvertToStandardOutput(*type, {}, options.files.front(), options.verbose);

    const auto inputDir = AbsoluteFolder(options.inputDir, "--input-dir");
    if (!inputDir) return Exit(ExitCode::Problem);
    if (toStdout) return ConvertToStandardOutput(*type, *inputDir, options.files.front(), options.verbose);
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
                   "- writes the output of one FILE to stdout");
    app.add_option("-i,--input-dir", options.inputDir,
                   "folder that relative FILE names are taken from (default: current folder)");
    app.add_flag("-v,--verbose", options.verbose, "print each caption text as the run sets it, on stderr");
    app.add_option("FILE", options.files,
                   "files to convert, in order; - reads stdin and writes its output to stdout (./- names a file)");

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
