// quorvel-convert: the batch run of the window, driven by arguments.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <new>

#include "cli/check_command.h"
#include "cli/cli_host.h"
#include "platform/exceptions.h"

namespace {

enum class ExitCode : int {
    Converted = 0,  // every file converted and written
    Problem = 1,    // a message was shown or an exception ended the run
    Usage = 2,      // the arguments were wrong
};

std::string TypeHelp() {
    std::string text = "conversion type:";
    for (int i = 0; i < quorvel::ConversionTypeCount; ++i)
        text += " " + std::string(quorvel::ConversionTypeCliName(static_cast<quorvel::TConversionType>(i))) +
                " (" + std::to_string(i) + ")";
    return text;
}

int Run(quorvel::TConversionType type, const std::string& inputDir, const std::string& outputDir,
        const std::vector<std::string>& files, bool verbose) {
    quorvel::CliHost host(type, inputDir, outputDir, files, verbose, std::cerr);
    quorvel::ConversionJob job(host);
    job.BaseCaption = std::string(quorvel::ConversionTypeCaption(type));
    try {
        job.bOpenFilesClick();
    } catch (const std::bad_alloc&) {
        host.Report("Out of memory");
    } catch (const std::exception& e) {
        host.Report(e.what());
    }
    return static_cast<int>(host.SawProblem() ? ExitCode::Problem : ExitCode::Converted);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Converts MIDI files, sysex dumps and hex text, in batches.", "quorvel-convert"};
    app.set_version_flag("--version", "quorvel-convert 0.1.0");

    std::string typeText;
    std::string inputDir = std::filesystem::current_path().string();
    std::string outputDir = inputDir;
    bool verbose = false;
    bool check = false;
    std::vector<std::string> files;

    app.add_option("-t,--type", typeText, TypeHelp() + " (with --check: read the files as its source form)");
    app.add_flag("--check", check,
                 "convert nothing: print a report of each file's sysex messages and problems on stdout; "
                 "exit 1 when any file has a problem");
    app.add_option("-o,--output-dir", outputDir, "folder the converted files are written to (default: current folder)");
    app.add_option("-i,--input-dir", inputDir, "folder that relative FILE names are taken from (default: current folder)");
    app.add_flag("-v,--verbose", verbose, "print each caption text as the run sets it, on stderr");
    app.add_option("FILE", files, "files to convert, in order");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : static_cast<int>(ExitCode::Usage);
    }

    if (typeText.empty() && !check) {
        std::cerr << "quorvel-convert: --type is required; " << TypeHelp() << '\n';
        return static_cast<int>(ExitCode::Usage);
    }
    const auto type = typeText.empty() ? std::nullopt : quorvel::ParseConversionType(typeText);
    if (!type && !typeText.empty()) {
        std::cerr << "quorvel-convert: unknown conversion type '" << typeText << "'; " << TypeHelp() << '\n';
        return static_cast<int>(ExitCode::Usage);
    }
    if (check) {
        if (files.empty()) {
            std::cerr << "quorvel-convert: --check needs at least one FILE\n";
            return static_cast<int>(ExitCode::Usage);
        }
        const bool clean = quorvel::RunCheck(type, std::filesystem::absolute(inputDir).string(), files, std::cout);
        return static_cast<int>(clean ? ExitCode::Converted : ExitCode::Problem);
    }
    // Absolute folders make every message name the file unambiguously.
    return Run(*type, std::filesystem::absolute(inputDir).string(), std::filesystem::absolute(outputDir).string(),
               files, verbose);
}
