// SPDX-License-Identifier: MIT
#include "cli/duplicates_command.h"

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "cli/folder_arguments.h"
#include "cli/message_text.h"
#include "convert/conversion_job.h"
#include "convert/silent_host.h"
#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

// The type that reads a form into a sysex dump, from the table: a MIDI file
// and hex text are compared by the messages they hold.
const ConversionTypeRow* ToSysex(SourceForm form) {
    for (const ConversionTypeRow& row : ConversionTypes()) {
        if (row.source == form && row.outputExt == "SYX") return &row;
    }
    return nullptr;
}

std::optional<SourceForm> FormOfName(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::nullopt : SourceFormOfExtension(name.substr(dot));
}

// The file's sysex bytes into index; the reason when it cannot be read.
std::string AddFile(DuplicateIndex& index, const std::string& name, const std::string& path) {
    ReadOnlyFile file;
    if (!file.Open(path) || file.Size() < 0) return "Can't open file to read : " + path + " (" + file.Reason() + ")";
    const SourceForm form = FormOfName(path).value_or(SourceForm::SysexDump);
    SilentHost host;
    ConversionJob job(host);
    InputSource input(file);
    if (form == SourceForm::SysexDump) {
        job.ReadWholeInput(input);
    } else if (const ConversionTypeRow* type = ToSysex(form)) {
        try {
            job.ConvertInput(*type, input, nullptr);
        } catch (...) {
            // A text with a malformed pair holds no dump to compare.
            return "Cannot read " + path + " as " + std::string(type->cliName) + " (" + CurrentExceptionMessage() + ")";
        }
    }
    if (const std::string error = input.ReadError(); !error.empty()) return "Cannot read " + path + " (" + error + ")";
    const bool raw = form == SourceForm::SysexDump;
    const std::uint8_t* bytes = raw ? job.InBuf.data() : job.OutBuf.data();
    const std::int64_t length = raw ? job.InLen : job.OutLen;
    index.AddDump(name, {bytes, static_cast<std::size_t>(length)});
    return {};
}

}  // namespace

std::string DuplicatesText(const DuplicateIndex& index) {
    const auto& files = index.Files();
    std::string text;
    const auto line = [&](const std::string& s) { text += EscapeControls(s) + "\n"; };
    const std::vector<SameDump> dumps = index.SameDumps();
    const std::vector<SameMessage> messages = index.SameMessages();
    for (const SameDump& dump : dumps) {
        line("same dump in " + std::to_string(dump.files.size()) + " files (" + std::to_string(dump.messages) +
             (dump.messages == 1 ? " message, " : " messages, ") + std::to_string(dump.bytes) + " bytes):");
        for (const std::size_t file : dump.files) line("  " + files[file]);
    }
    for (const SameMessage& message : messages) {
        line("same message in " + std::to_string(message.places.size()) + " files (" + message.maker + ", " +
             std::to_string(message.bytes) + " bytes):");
        for (const MessagePlace& place : message.places)
            line("  " + files[place.file] + ": message " + std::to_string(place.index) + " at offset " +
                 std::to_string(place.offset));
    }
    line(std::to_string(files.size()) + " files, " + std::to_string(index.MessageCount()) + " messages: " +
         std::to_string(dumps.size()) + (dumps.size() == 1 ? " group" : " groups") + " of the same dump, " + std::to_string(messages.size()) +
         " of the same message");
    return text;
}

std::string DuplicatesJson(const DuplicateIndex& index) {
    const auto& files = index.Files();
    nlohmann::ordered_json doc{{"files", files.size()}, {"messages", index.MessageCount()}};
    nlohmann::ordered_json dumps = nlohmann::ordered_json::array();
    for (const SameDump& dump : index.SameDumps()) {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (const std::size_t file : dump.files) names.push_back(files[file]);
        dumps.push_back({{"messages", dump.messages}, {"bytes", dump.bytes}, {"files", std::move(names)}});
    }
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    for (const SameMessage& message : index.SameMessages()) {
        nlohmann::ordered_json places = nlohmann::ordered_json::array();
        for (const MessagePlace& place : message.places)
            places.push_back({{"file", files[place.file]}, {"message", place.index}, {"offset", place.offset}});
        messages.push_back({{"maker", message.maker}, {"bytes", message.bytes}, {"places", std::move(places)}});
    }
    doc["same_dumps"] = std::move(dumps);
    doc["same_messages"] = std::move(messages);
    // Names are bytes; what is no UTF-8 becomes U+FFFD, as JSON readers need.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

ExitCode RunDuplicates(const std::string& inputDir, const std::vector<std::string>& folders, bool followLinks,
                       bool json, std::ostream& out, std::ostream& err) {
    const ExpandedArguments expanded = ExpandFolders(folders, inputDir, followLinks, HasSourceExtension);
    bool clean = expanded.problems.empty();
    for (const std::string& problem : expanded.problems) err << MessagePrefix << EscapeControls(problem) << '\n';
    if (const std::string hint = LinksHint(expanded); !hint.empty()) err << MessagePrefix << hint << '\n';
    DuplicateIndex index;
    for (const std::string& name : AllFiles(expanded)) {
        std::filesystem::path path(name);
        if (path.is_relative()) path = std::filesystem::path(inputDir) / path;
        if (const std::string problem = AddFile(index, name, path.string()); !problem.empty()) {
            err << MessagePrefix << EscapeControls(problem) << '\n';
            clean = false;
        }
    }
    out << (json ? DuplicatesJson(index) : DuplicatesText(index));
    return clean ? ExitCode::Converted : ExitCode::Problem;
}

}  // namespace quorvel
