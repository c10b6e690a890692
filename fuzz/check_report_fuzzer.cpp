// SPDX-License-Identifier: MIT
// The check report on any bytes, read by content and as each form a type
// names, written as text and as JSON exactly as --check writes them: the
// JSON document parses and holds every report, and the text has no raw
// control character but the line ends, one per report line, whatever bytes
// the file and its name hold.

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "check/check_report.h"
#include "cli/check_command.h"
#include "fuzz/fuzz_job.h"

namespace {

using namespace quorvel;
using fuzz::Require;

// A name holding the file's first bytes, so that names get any byte too.
std::string NameOf(const std::string& file) { return file.substr(0, 12) + ".syx"; }

std::int64_t LineEnds(const std::string& text) {
    std::int64_t n = 0;
    for (const char c : text) {
        Require(static_cast<unsigned char>(c) >= 0x20 || c == '\n', "no raw control character in the text");
        n += c == '\n';
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::string name = NameOf(file);
    // By content, then as a dump, a MIDI file, a text for a dump and a text for a MIDI file.
    const std::optional<TConversionType> types[] = {std::nullopt, ctSysexToMidi, ctMidiToSysex, ctTextToSysex,
                                                    ctTextToMidi};

    std::vector<CheckReport> reports;
    std::ostringstream text;
    std::ostringstream json;
    CheckOutput textOutput(text, false);
    CheckOutput jsonOutput(json, true);
    std::int64_t lines = 0;
    for (const auto& type : types) {
        reports.push_back(CheckBytes(name, file, type));
        textOutput.Report(name, reports.back());
        jsonOutput.Report(name, reports.back());
        lines += std::ssize(FormatCheckReport(name, reports.back()));
    }
    const std::string error = "Cannot read /in/" + name + " (" + file.substr(0, 40) + ")";
    textOutput.NotRead(name, error);
    jsonOutput.NotRead(name, error);
    textOutput.Finish();
    jsonOutput.Finish();

    Require(LineEnds(text.str()) == lines + 2, "each line of the report is one line of text");

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json.str());
    } catch (const nlohmann::json::exception& e) {
        fuzz::Fail(std::string("the JSON document parses: ") + e.what());
    }
    Require(document.is_array() && document.size() == reports.size() + 1, "the JSON document holds every file");
    for (std::size_t i = 0; i < reports.size(); ++i) {
        Require(document[i]["messages"] == reports[i].messages, "the JSON counts the messages of the report");
        Require(document[i]["problems"].size() == reports[i].problems.size(), "the JSON holds the report's problems");
    }
    Require(document.back().contains("error"), "a file not read is an error in the JSON");
    return 0;
}
