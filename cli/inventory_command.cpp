// SPDX-License-Identifier: MIT
#include "cli/inventory_command.h"

#include <filesystem>
#include <map>
#include <set>

#include "check/check_report.h"
#include "check/message_inventory.h"
#include "check/split_join.h"
#include "cli/message_text.h"
#include "cli/port_files.h"
#include "cli/stream_command.h"
#include "convert/conversion_types.h"
#include "platform/file_identity.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

// A file's messages, held with the bytes they point into.
struct LoadedFile {
    std::string given;  // as named on the command line
    std::string path;   // the file opened
    FileInventory inventory;
    std::vector<std::uint8_t> bytes;
    std::vector<PlacedMessage> messages;
};

std::string PathOf(const std::string& given, const std::string& inputDir) {
    if (IsStandardStream(given)) return given;
    std::filesystem::path path(given);
    if (path.is_relative()) path = std::filesystem::path(inputDir) / path;
    return path.string();
}

// A dump is read as it is, so that offsets are the file's own; a MIDI file
// and a text give the messages their conversion to a dump extracts, in the
// order of that dump.
LoadedFile Load(const std::string& given, const std::string& inputDir) {
    LoadedFile file;
    file.given = given;
    file.path = PathOf(given, inputDir);
    file.inventory.name = IsStandardStream(given) ? std::string(StandardInputName) : given;
    const bool fromStdin = IsStandardStream(given);
    const SourceForm form = fromStdin ? SourceForm::HexText
                                      : SourceFormOfExtension(std::filesystem::path(file.path).extension().string())
                                            .value_or(SourceForm::SysexDump);
    if (!fromStdin && form == SourceForm::SysexDump) {
        std::string bytes, reason;
        if (!ReadWholeFile(file.path, bytes, reason)) {
            file.inventory.error = "Can't open file to read : " + file.path + (reason.empty() ? "" : " (" + reason + ")");
            return file;
        }
        file.bytes.assign(bytes.begin(), bytes.end());
        file.inventory.form = std::string(FormName(SourceForm::SysexDump));
    } else {
        std::vector<std::vector<std::uint8_t>> messages;
        std::vector<std::string> errors;
        if (!ReadFileMessages(file.path, messages, errors)) {
            for (const std::string& e : errors) file.inventory.error += (file.inventory.error.empty() ? "" : "; ") + e;
            if (file.inventory.error.empty()) file.inventory.error = "Cannot read " + file.path;
            return file;
        }
        for (const auto& m : messages) file.bytes.insert(file.bytes.end(), m.begin(), m.end());
        // Standard input is taken by its content.
        file.inventory.form = fromStdin ? "taken by its content" : std::string(FormName(CheckForm(form)));
        file.inventory.offsetsInFile = false;
    }
    file.messages = CutDump(file.bytes);
    file.inventory.entries = InventoryOf(file.messages);
    return file;
}

void Print(std::ostream& err, const std::string& text) { err << MessagePrefix << EscapeControls(text) << '\n'; }

// Refuses an output over one of the run's inputs, or over an output the
// run wrote before, comparing files rather than names, as the conversions
// do.
class OutputGuard {
public:
    explicit OutputGuard(const std::vector<LoadedFile>& inputs) {
        for (const LoadedFile& f : inputs)
            if (const auto id = IdentifyFile(f.path)) inputs_[*id] = f.path;
    }
    // Empty when path may be written; else the reason it may not.
    std::string Refusal(const std::string& path) const {
        const std::string refused = "Not written : the output " + path;
        if (written_.count(path)) return refused + " was written before in this run";
        const auto target = IdentifyFile(path);
        if (!target) return {};
        if (const auto input = inputs_.find(*target); input != inputs_.end())
            return refused + " would replace its own input " + input->second;
        if (const auto earlier = writtenIds_.find(*target); earlier != writtenIds_.end())
            return refused + " would replace " + earlier->second + " written before in this run";
        return {};
    }
    void Written(const std::string& path) {
        written_.insert(path);
        if (const auto id = IdentifyFile(path)) writtenIds_[*id] = path;
    }

private:
    std::map<FileIdentity, std::string> inputs_;
    std::map<FileIdentity, std::string> writtenIds_;
    std::set<std::string> written_;
};

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, OutputGuard& guard, std::ostream& err) {
    if (const std::string refusal = guard.Refusal(path); !refusal.empty()) {
        Print(err, refusal);
        return false;
    }
    std::string reason;
    if (!WriteFileAtomically(path, bytes.data(), bytes.size(), &reason)) {
        Print(err, "Cannot write to " + path + " (" + reason + ")");
        return false;
    }
    guard.Written(path);
    return true;
}

std::vector<LoadedFile> LoadAll(const std::string& inputDir, const std::vector<std::string>& files) {
    std::vector<LoadedFile> loaded;
    loaded.reserve(files.size());
    for (const std::string& f : files) loaded.push_back(Load(f, inputDir));
    return loaded;
}

}  // namespace

bool RunList(const std::string& inputDir, const std::vector<std::string>& files, std::ostream& out, bool json) {
    bool read = true;
    std::vector<FileInventory> inventories;
    for (const std::string& f : files) {
        LoadedFile file = Load(f, inputDir);
        read = read && file.inventory.error.empty();
        if (!json) {
            // A name or a text taken from a file can neither start a line
            // nor drive the terminal.
            for (const std::string& line : InventoryLines(file.inventory))
                out << MessageTextLine(line, {file.inventory.name}) << '\n';
        } else {
            inventories.push_back(std::move(file.inventory));
        }
    }
    if (json) out << InventoryJson(inventories);
    out.flush();
    return read;
}

bool RunSplit(const std::string& inputDir, const std::string& outputDir, const std::vector<std::string>& files,
              std::ostream& err) {
    const std::vector<LoadedFile> inputs = LoadAll(inputDir, files);
    OutputGuard guard(inputs);
    bool clean = true;
    for (const LoadedFile& file : inputs) {
        if (!file.inventory.error.empty()) {
            Print(err, file.inventory.error);
            clean = false;
            continue;
        }
        if (file.messages.empty()) {
            Print(err, "No sysex message in " + file.path + ": nothing to split");
            clean = false;
            continue;
        }
        const std::string base = IsStandardStream(file.given) ? std::string("stdin")
                                                               : std::filesystem::path(file.path).stem().string();
        const std::vector<SplitPiece> pieces = SplitMessages(file.messages);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string path =
                (std::filesystem::path(outputDir) / SplitFileName(base, static_cast<std::int64_t>(i) + 1, pieces[i].name))
                    .string();
            clean = Write(path, pieces[i].bytes, guard, err) && clean;
        }
    }
    return clean;
}

bool RunJoin(const std::string& inputDir, const std::string& output, const std::vector<std::string>& files,
             std::ostream& err) {
    const std::vector<LoadedFile> inputs = LoadAll(inputDir, files);
    std::vector<std::span<const std::uint8_t>> messages;
    for (const LoadedFile& file : inputs) {
        if (!file.inventory.error.empty()) {
            // A dump with a file left out is not the dump asked for.
            Print(err, file.inventory.error);
            Print(err, "Nothing written to " + output);
            return false;
        }
        for (const PlacedMessage& m : file.messages) messages.push_back(m.bytes);
    }
    if (messages.empty()) {
        Print(err, "No sysex message in the files: nothing written to " + output);
        return false;
    }
    const JoinedDump joined = JoinMessages(messages);
    OutputGuard guard(inputs);
    if (!Write(output, joined.bytes, guard, err)) return false;
    if (joined.dx7Bank && joined.initVoices > 0)
        Print(err, std::to_string(messages.size()) + " DX7 voices joined into " + std::to_string(joined.banks) +
                       (joined.banks == 1 ? " bank" : " banks") + " of 32 in " + output + "; the last " +
                       std::to_string(joined.initVoices) + " places hold the init voice");
    return true;
}

}  // namespace quorvel
