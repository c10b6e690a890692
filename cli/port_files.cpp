#include "cli/port_files.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/conversion_types.h"
#include "convert/run_messages.h"
#include "convert/silent_host.h"
#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

// The form of a file that is sent or written, by its extension; a name the
// table does not know holds raw bytes.
SourceForm FormOf(const std::string& path) {
    return SourceFormOfExtension(std::filesystem::path(path).extension().string()).value_or(SourceForm::SysexDump);
}

// The type that turns a file of one form into a file of another; every pair
// the port commands ask for (a dump on one side) has one.
const ConversionTypeRow& Converting(SourceForm from, SourceForm to) {
    const auto types = ConversionTypes();
    return *std::find_if(types.begin(), types.end(), [&](const ConversionTypeRow& row) {
        return row.source == from && SourceFormOfExtension("." + std::string(row.outputExt)) == to;
    });
}

// The message of the exception being handled, where running out of memory
// names what was being done to which file. Call it only inside a catch block.
std::string CaughtMessage(std::string_view doing, const std::string& path) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "Out of memory while " + std::string(doing) + " " + path;
    } catch (...) {
        return CurrentExceptionMessage();
    }
}

// A host that keeps every box the converters show, as the errors of the file.
class RecordingHost : public SilentHost {
public:
    std::vector<std::string> messages;

    void ShowPlainMessage(const std::string& text) override { messages.push_back(text); }
    void ShowErrorBox(const std::string& text, const std::string& detail) override {
        messages.push_back(detail.empty() ? text : text + "\n" + detail);
    }
};

// The bytes cut at every F0; bytes before the first F0 belong to no message.
void CutAtSysexStartBytes(const std::uint8_t* bytes, std::int64_t count, std::vector<std::vector<std::uint8_t>>& out) {
    std::int64_t start = NextSysexStart(bytes, 0, count);
    while (start != count) {
        const std::int64_t next = NextSysexStart(bytes, start + 1, count);
        out.emplace_back(bytes + start, bytes + next);
        start = next;
    }
}

bool OpenInput(ReadOnlyFile& file, const std::string& path, std::vector<std::string>& errors) {
    if (file.Open(path) && file.Size() >= 0) return true;
    errors.push_back(std::string(OpenFailureText) + path + (file.Reason().empty() ? "" : " (" + file.Reason() + ")"));
    return false;
}

// A dump is cut as it is; a MIDI file's messages are those Midi to Sysex
// extracts, and a text's bytes those Text to Sysex parses, down the batch
// run's own path for one file, with the same messages on failure.
bool ReadMessagesWith(ConversionJob& job, RecordingHost& host, const std::string& path, SourceForm form,
                      std::vector<std::vector<std::uint8_t>>& messages, std::vector<std::string>& errors) {
    job.FileName = std::filesystem::path(path).filename().string();
    ReadOnlyFile file;
    if (!OpenInput(file, path, errors)) return false;
    InputSource input(file);
    const auto readInFull = [&] {
        if (const std::string error = input.ReadError(); !error.empty()) {
            errors.push_back(ReadFailureMessage(path, error));
            return false;
        }
        return true;
    };
    if (form == SourceForm::SysexDump) {
        job.ReadWholeInput(input);
        if (!readInFull()) return false;
        CutAtSysexStartBytes(job.InBuf.data(), job.InLen, messages);
        return true;
    }
    const bool produced = job.ConvertInput(Converting(form, SourceForm::SysexDump), input, nullptr);
    if (!readInFull()) return false;
    if (!produced || !host.messages.empty()) {
        errors.insert(errors.end(), host.messages.begin(), host.messages.end());
        return false;
    }
    CutAtSysexStartBytes(job.OutBuf.data(), job.OutLen, messages);
    return true;
}

}  // namespace

bool ReadFileMessages(const std::string& path, std::vector<std::vector<std::uint8_t>>& messages,
                      std::vector<std::string>& errors) {
    RecordingHost host;
    ConversionJob job(host);
    std::vector<std::vector<std::uint8_t>> read;
    try {
        if (!ReadMessagesWith(job, host, path, FormOf(path), read, errors)) return false;
    } catch (...) {
        errors.push_back(CaughtMessage("reading", path));
        return false;
    }
    messages.insert(messages.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

bool WriteReceivedFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const SourceForm form = FormOf(path);
    try {
        if (form == SourceForm::SysexDump) {
            std::string reason;
            if (WriteFileAtomically(path, bytes.data(), bytes.size(), &reason)) return true;
            error = std::string(WriteFailureText) + "\n" + path + "\n" + reason;
            return false;
        }
        // Through the converter of the target's form, into the same safe
        // writer as every output.
        RecordingHost host;
        ConversionJob job(host);
        job.FileName = std::filesystem::path(path).filename().string();
        AtomicFileWriter output(path);
        InputSource input(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
        if (output.Open()) {
            job.ConvertInput(Converting(SourceForm::SysexDump, form), input, &output);
            if (output.Commit()) return true;
        }
        error = std::string(WriteFailureText) + "\n" + path + "\n" + output.Reason();
    } catch (...) {
        error = CaughtMessage("writing", path);
    }
    return false;
}

}  // namespace quorvel
