// SPDX-License-Identifier: MIT
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <ostream>
#include <new>
#include <optional>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "cli/argument_paths.h"
#include "cli/check_command.h"
#include "cli/cli_host.h"
#include "cli/command_options.h"
#include "cli/inventory_command.h"
#include "cli/duplicates_command.h"
#include "cli/folder_arguments.h"
#include "cli/message_text.h"
#include "cli/port_commands.h"
#include "cli/standard_streams.h"
#include "cli/stream_command.h"
#include "convert/cable_pace.h"
#include "convert/folder_walk.h"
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

// A report written to stdout by report, which gives the run's code.
ExitCode ReportOnStdout(const std::function<ExitCode(std::ostream& out)>& report) {
    DescriptorOutput stdoutBuffer(STDOUT_FILENO);
    std::ostream out(&stdoutBuffer);
    const ExitCode code = report(out);
    return ExitAfterStdout(stdoutBuffer, code);
}

ExitCode PrintOnStdout(const std::string& text) {
    return ReportOnStdout([&](std::ostream& out) {
        out << text;
        return ExitCode::Converted;
    });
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

// Says the folders a -r walk could not read wholly, then the symlinked ones
// it left out. False when there was a folder it could not read.
bool ReportWalk(const ExpandedArguments& expanded) {
    for (const std::string& problem : expanded.problems) PrintMessage(problem);
    if (const std::string hint = LinksHint(expanded); !hint.empty()) PrintMessage(hint);
    return expanded.problems.empty();
}

// The files a report reads: the FILEs as given, or with -r the files under
// the folders among them that accept takes. Nothing, with noneFound said,
// when the walk found none; walked is false when it could not read a folder.
std::optional<std::vector<std::string>> FilesToReport(const CommandOptions& options, const std::string& inputDir,
                                                      const std::function<bool(std::string_view)>& accept,
                                                      const std::string& noneFound, bool& walked) {
    walked = true;
    if (!options.recursive) return options.files;
    const ExpandedArguments expanded = ExpandFolders(options.files, inputDir, options.follow, accept);
    walked = ReportWalk(expanded);
    std::vector<std::string> files = AllFiles(expanded);
    if (files.empty()) {
        PrintMessage(noneFound);
        return std::nullopt;
    }
    return files;
}

// A missing output folder is made, with its parents, as a musician who
// names one expects; it is said once, so that a typo in the name shows.
bool MakeOutputFolder(const std::string& given, const std::string& folder) {
    std::string reason;
    switch (MakeFolderWithParents(folder, reason)) {
        case FolderMade::Existed:
            return true;
        case FolderMade::Created:
            PrintMessage("created folder " + given + (given.ends_with('/') ? "" : "/"));
            return true;
        case FolderMade::Failed:
            break;
    }
    PrintMessage("Cannot create the folder \"" + given + "\" of --output-dir (" + reason +
                 "); nothing was converted");
    return false;
}

ExitCode Convert(TConversionType type, const std::string& inputDir, const std::string& outputDir,
                 const std::vector<std::string>& files, const CommandOptions& options) {
    CliHost host(type, inputDir, outputDir, files, options.verbose, std::cerr);
    ConversionJob job(host);
    job.BaseCaption = std::string(Row(type).caption);
    if (!options.pace.empty()) job.Pace = ParseCablePace(options.pace).pace;  // UsageProblem has checked it
    const bool clean = host.Run([&] { job.bOpenFilesClick(); });
    return clean ? ExitCode::Converted : ExitCode::Problem;
}

// The extension a walk looks for with a type, as a user types it: "syx".
std::string ExtensionText(TConversionType type) {
    std::string extension(Row(type).defaultExt);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// -r: a batch run per output folder, so that the refusals of one run hold
// within each folder of the mirrored tree.
ExitCode ConvertFolders(TConversionType type, const std::string& inputDir, const std::string& outputDir,
                        const CommandOptions& options) {
    const ExpandedArguments expanded =
        ExpandFolders(options.files, inputDir, options.follow, ExtensionIs(Row(type).defaultExt));
    bool clean = ReportWalk(expanded);
    if (expanded.fileCount == 0) {
        PrintMessage("No file ending in ." + ExtensionText(type) + " (in any case) was found to convert");
        return ExitCode::Problem;
    }
    for (const FileGroup& group : expanded.groups) {
        const std::string folder = group.relativeFolder.empty()
                                       ? outputDir
                                       : (std::filesystem::path(outputDir) / group.relativeFolder).string();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            PrintMessage("Cannot create the folder " + folder + " (" + error.message() + "); not converted: " +
                         std::to_string(group.files.size()) + " file(s)");
            clean = false;
            continue;
        }
        if (Convert(type, inputDir, folder, group.files, options) != ExitCode::Converted) clean = false;
    }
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
    settings.followFileTiming = options.pace == PaceOfFile;
    settings.fileGapMs = options.fileGapMs;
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

ExitCode RunDuplicatesCommand(const CommandOptions& options) {
    if (const auto problem = DuplicatesUsageProblem(options)) {
        PrintMessage(*problem);
        return ExitCode::Usage;
    }
    const auto inputDir = AbsoluteFolder(options.inputDir, "--input-dir");
    if (!inputDir) return ExitCode::Problem;
    return ReportOnStdout([&](std::ostream& out) {
        return RunDuplicates(*inputDir, options.files, options.follow, options.json, out, std::cerr);
    });
}

ExitCode RunInventoryCommand(const CommandOptions& options) {
    if (const auto problem = InventoryUsageProblem(options)) {
        PrintMessage(*problem);
        return ExitCode::Usage;
    }
    const auto inputDir = AbsoluteFolder(options.inputDir, "--input-dir");
    if (!inputDir) return ExitCode::Problem;
    if (options.list) {
        bool walked = true;
        const auto files = FilesToReport(options, *inputDir, HasSourceExtension,
                                         "No .mid, .syx or .txt file was found to list", walked);
        if (!files) return ExitCode::Problem;
        return ReportOnStdout([&](std::ostream& out) {
            const bool read = RunList(*inputDir, *files, out, options.json) && walked;
            return read ? ExitCode::Converted : ExitCode::Problem;
        });
    }
    if (options.split) {
        const auto outputDir = AbsoluteFolder(options.outputDir, "--output-dir");
        if (!outputDir) return ExitCode::Problem;
        if (options.outputDir && !MakeOutputFolder(*options.outputDir, *outputDir)) return ExitCode::Problem;
        return RunSplit(*inputDir, *outputDir, options.files, std::cerr) ? ExitCode::Converted : ExitCode::Problem;
    }
    std::string reason;
    const auto output = AbsolutePath(*options.joinOutput, reason);
    if (!output) {
        PrintMessage("Cannot find the file \"" + *options.joinOutput + "\" of --join: the current folder cannot be found (" +
                     reason + ")");
        return ExitCode::Problem;
    }
    return RunJoin(*inputDir, *output, options.files, std::cerr) ? ExitCode::Converted : ExitCode::Problem;
}

ExitCode RunParsed(const CommandOptions& options) {
    if (options.listPorts || options.sendPort || options.receivePort) return RunPortCommand(options);
    if (options.list || options.split || options.joinOutput) return RunInventoryCommand(options);
    if (options.duplicates) return RunDuplicatesCommand(options);
    const StreamUse streams = StreamsOf(options);
    if (const auto problem = UsageProblem(options, streams)) {
        PrintMessage(*problem);
        return ExitCode::Usage;
    }
    const auto type = options.typeText.empty() ? std::nullopt : ParseConversionType(options.typeText);
    const std::optional<CablePace> pace =
        options.pace.empty() ? std::nullopt : ParseCablePace(options.pace).pace;
    // Standard input needs no folder, so a lost current folder does not stop it.
    if (streams.toStdout && streams.fromStdin > 0)
        return ConvertToStandardOutput(*type, {}, options.files.front(), options.verbose, pace);

    const auto inputDir = AbsoluteFolder(options.inputDir, "--input-dir");
    if (!inputDir) return ExitCode::Problem;
    if (streams.toStdout)
        return ConvertToStandardOutput(*type, *inputDir, options.files.front(), options.verbose, pace);
    if (options.check) {
        bool walked = true;
        const auto files = FilesToReport(
            options, *inputDir,
            type ? ExtensionIs(Row(*type).defaultExt) : std::function<bool(std::string_view)>(HasSourceExtension),
            type ? "No file ending in ." + ExtensionText(*type) + " (in any case) was found to check"
                 : std::string("No .mid, .syx or .txt file was found to check"),
            walked);
        if (!files) return ExitCode::Problem;
        return ReportOnStdout([&](std::ostream& out) {
            const bool clean = RunCheck(type, *inputDir, *files, out, options.json) && walked;
            return clean ? ExitCode::Converted : ExitCode::Problem;
        });
    }
    if (!options.recursive) {
        if (const auto folder = FirstFolderArgument(options.files, *inputDir)) {
            PrintMessage(*folder + " is a folder: add -r to convert the files in it");
            return ExitCode::Usage;
        }
    }
    const auto outputDir = AbsoluteFolder(options.outputDir, "--output-dir");
    if (!outputDir) return ExitCode::Problem;
    if (options.outputDir && !MakeOutputFolder(*options.outputDir, *outputDir)) return ExitCode::Problem;
    if (options.recursive) return ConvertFolders(*type, *inputDir, *outputDir, options);
    return Convert(*type, *inputDir, *outputDir, options.files, options);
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
