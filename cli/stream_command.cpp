// SPDX-License-Identifier: MIT
#include "cli/stream_command.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <new>

#include "cli/cli_host.h"
#include "cli/command_line.h"
#include "convert/run_messages.h"
#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/stream_writer.h"

namespace quorvel {

ExitCode ConvertToStandardOutput(TConversionType type, const std::string& inputDir, const std::string& file, bool verbose,
                                 const std::optional<CablePace>& pace) {
    const bool fromStdin = IsStandardStream(file);
    std::string path(StandardInputName);
    if (!fromStdin) {
        const std::filesystem::path given = PathFromText(file);
        path = TextOfPath(given.is_relative() ? PathFromText(inputDir) / given : given);
    }
    const std::string outputName(StandardOutputName);
    CliHost host(type, inputDir, {}, {}, verbose, std::cerr);
    ConversionJob job(host);
    job.BaseCaption = std::string(Row(type).caption);
    job.Pace = pace;

    ReadOnlyFile opened;
    if (fromStdin) {
        opened.OpenStandardInput();
    } else if (!opened.Open(path)) {
        host.FileStarted(0, path, outputName);
        host.ShowPlainMessage(OpenFailureMessage(path, opened.Reason()));
        host.FinishRun();
        return ExitCode::Problem;
    }
    InputSource input(opened);
    StreamWriter output(STDOUT_FILENO, !Row(type).outputFinalAsMade);
    const bool clean = host.Run([&] { job.ConvertToTarget(path, input, output, outputName); });
    return clean ? ExitCode::Converted : ExitCode::Problem;
}

}  // namespace quorvel
