// SPDX-License-Identifier: MIT
#include "portrun/port_files.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "bytes/byte_io.h"
#include "check/check_report.h"
#include "convert/content_form.h"
#include "convert/conversion_job.h"
#include "convert/conversion_types.h"
#include "convert/run_messages.h"
#include "convert/silent_host.h"
#include "platform/exceptions.h"
#include "platform/file_io.h"
#include "platform/settings_location.h"
#include "portrun/midi_file_timing.h"
#include "portrun/stream_names.h"

namespace quorvel {
namespace {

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

// The conversion type --check reads a form as when it is given no type.
std::optional<TConversionType> CheckedAs(std::optional<SourceForm> form) {
    if (!form) return std::nullopt;
    const auto types = ConversionTypes();
    const auto row = std::find_if(types.begin(), types.end(), [&](const ConversionTypeRow& r) { return r.source == *form; });
    return row->type;
}

// F0, data bytes, F7: what follows the F7 up to the next F0 is not part of it.
bool WellFormed(const std::vector<std::uint8_t>& message) {
    if (message.empty() || message.front() != SysexStartByte) return false;
    const auto end = std::find_if(message.begin() + 1, message.end(), [](std::uint8_t b) { return (b & StatusBit) != 0; });
    return end != message.end() && *end == EndOfSysex;
}

// Where in the output of Midi to Sysex each message begins, and the F0 of
// the file it came from.
class MessageStarts : public SmfScanObserver {
public:
    struct Start {
        std::int64_t output;
        std::int64_t file;
    };
    std::vector<Start> starts;

    void At(SmfScanPoint point, std::int64_t pos, std::int64_t length) override {
        if (point == SmfScanPoint::Message) {
            starts.push_back({written_, pos});
            ++written_;
        } else if (point == SmfScanPoint::Block) {
            written_ += length;
        }
    }

private:
    std::int64_t written_ = 0;
};

// When each of the messages cut from the output of Midi to Sysex begins in
// the file: the messages are cut at every F0 of the output, so a message
// that holds a stray F0 gives two, the second at the time of the first.
std::vector<std::int64_t> MidiMessageTimes(const std::string& name, std::span<const std::uint8_t> bytes,
                                           const std::vector<std::vector<std::uint8_t>>& messages) {
    RecordingHost quiet;
    ConversionJob job(quiet);
    job.FileName = name;
    InputSource input(bytes);
    job.ReadWholeInput(input);
    job.TakeSmfOutOfRiff();
    MessageStarts watch;
    if (job.IsStandardMidiFile()) {
        job.SkipToFirstSysex(&watch);
        job.ExtractSysexFromSmf(&watch);
    }
    std::vector<std::int64_t> fileOffsets;
    std::int64_t output = 0;
    for (const auto& message : messages) {
        auto after = std::upper_bound(watch.starts.begin(), watch.starts.end(), output,
                                      [](std::int64_t o, const MessageStarts::Start& s) { return o < s.output; });
        fileOffsets.push_back(after == watch.starts.begin() ? 0 : (after - 1)->file);
        output += static_cast<std::int64_t>(message.size());
    }
    return EventMicros(std::span<const std::uint8_t>(job.InBuf.data(), ByteCount(job.InLen)), fileOffsets);
}

constexpr std::size_t ShownProblems = 3;

void CheckSent(std::string_view name, std::span<const std::uint8_t> bytes, std::optional<SourceForm> form,
               const std::vector<std::vector<std::uint8_t>>& messages, SentFileCheck& check) {
    const CheckReport report = CheckBytes(
        name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), CheckedAs(form));
    check.problems = report.ProblemCount();
    const std::vector<std::string> lines = FormatCheckReport(name, report);
    // The first line is the summary.
    for (std::size_t i = 1; i < lines.size() && i <= ShownProblems; ++i) check.firstLines.push_back(lines[i]);
    check.wellFormed = std::any_of(messages.begin(), messages.end(), WellFormed);
}

// A dump is cut as it is; a MIDI file's messages are those Midi to Sysex
// extracts, and a text's bytes those Text to Sysex parses, down the batch
// run's own path for one file, with the same messages on failure.
bool ReadMessagesWith(RecordingHost& host, const std::string& path, std::vector<std::vector<std::uint8_t>>& messages,
                      std::vector<std::string>& errors, SentFileCheck* check, std::vector<std::int64_t>* startMicros) {
    const bool fromStdin = IsStandardStream(path);
    ConversionJob job(host);
    job.FileName = fromStdin ? std::string(StandardInputName) : std::filesystem::path(path).filename().string();
    ReadOnlyFile file;
    if (fromStdin)
        file.OpenStandardInput();
    else if (!OpenInput(file, path, errors))
        return false;
    InputSource input(file);
    job.ReadWholeInput(input);
    // A dump cut short by a read error would be sent as if whole.
    if (const std::string error = input.ReadError(); !error.empty()) {
        errors.push_back(ReadFailureMessage(path, error));
        return false;
    }
    const std::span<const std::uint8_t> bytes(job.InBuf.data(), ByteCount(job.InLen));
    const std::optional<SourceForm> form = fromStdin ? FormOfContent(bytes) : std::optional(PortFileForm(path));
    if (form.value_or(SourceForm::SysexDump) == SourceForm::SysexDump) {
        CutAtSysexStartBytes(job.InBuf.data(), job.InLen, messages);
    } else {
        ConversionJob converting(host);
        converting.FileName = job.FileName;
        InputSource held(bytes);
        const bool produced = converting.ConvertInput(Converting(*form, SourceForm::SysexDump), held, nullptr);
        if (!produced || !host.messages.empty()) {
            errors.insert(errors.end(), host.messages.begin(), host.messages.end());
            return false;
        }
        CutAtSysexStartBytes(converting.OutBuf.data(), converting.OutLen, messages);
        if (startMicros && *form == SourceForm::MidiFile) *startMicros = MidiMessageTimes(job.FileName, bytes, messages);
    }
    if (check) CheckSent(job.FileName, bytes, form, messages, *check);
    return true;
}

}  // namespace

SourceForm PortFileForm(const std::string& path) {
    return SourceFormOfExtension(std::filesystem::path(path).extension().string()).value_or(SourceForm::SysexDump);
}

bool ReadFileMessages(const std::string& path, std::vector<std::vector<std::uint8_t>>& messages,
                      std::vector<std::string>& errors, SentFileCheck* check, std::vector<std::int64_t>* startMicros) {
    RecordingHost host;
    std::vector<std::vector<std::uint8_t>> read;
    std::vector<std::int64_t> times;
    try {
        if (!ReadMessagesWith(host, path, read, errors, check, startMicros ? &times : nullptr)) return false;
    } catch (...) {
        errors.push_back(CaughtMessage("reading", path));
        return false;
    }
    messages.insert(messages.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    if (startMicros) *startMicros = std::move(times);
    return true;
}

bool WriteReceivedFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const SourceForm form = PortFileForm(path);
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

std::optional<std::string> ReceivedFallbackPath(const std::string& file, std::string& reason) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(UserDataFolder()) / "received";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        reason = "the folder " + folder.string() + " cannot be made (" + error.message() + ")";
        return std::nullopt;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::string name = fs::path(file).filename().string();
    for (int n = 1;; ++n) {
        const fs::path path = folder / (std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + "_" + name);
        if (!fs::exists(path, error)) return path.string();
    }
}

}  // namespace quorvel
