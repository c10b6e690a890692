#include "cli/port_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/silent_host.h"
#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

enum class FileKind { Syx, Mid, Txt };

FileKind KindOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mid") return FileKind::Mid;
    if (extension == ".txt") return FileKind::Txt;
    return FileKind::Syx;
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
    const std::uint8_t* end = bytes + count;
    const std::uint8_t* start = std::find(bytes, end, SysexStartByte);
    while (start != end) {
        const std::uint8_t* next = std::find(start + 1, end, SysexStartByte);
        out.emplace_back(start, next);
        start = next;
    }
}

bool OpenInput(ReadOnlyFile& file, const std::string& path, std::vector<std::string>& errors) {
    if (file.Open(path) && file.Size() >= 0) return true;
    errors.push_back("Can't open file to read : " + path + (file.Reason().empty() ? "" : " (" + file.Reason() + ")"));
    return false;
}

// A dump is cut as it is; a MIDI file's messages are those Midi to Sysex
// extracts, and a text's bytes those Text to Sysex parses, down the batch
// run's own path for one file, with the same messages on failure.
bool ReadMessagesWith(ConversionJob& job, RecordingHost& host, const std::string& path, FileKind kind,
                      std::vector<std::vector<std::uint8_t>>& messages, std::vector<std::string>& errors) {
    job.FileName = std::filesystem::path(path).filename().string();
    ReadOnlyFile file;
    if (!OpenInput(file, path, errors)) return false;
    InputSource input(file);
    if (kind == FileKind::Syx) {
        job.ReadWholeInput(input);
        CutAtSysexStartBytes(job.InBuf.data(), job.InLen, messages);
        return true;
    }
    const bool produced = job.ConvertInput(Row(kind == FileKind::Mid ? ctMidiToSysex : ctTextToSysex), input, nullptr);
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
        if (!ReadMessagesWith(job, host, path, KindOf(path), read, errors)) return false;
    } catch (const std::bad_alloc&) {
        errors.push_back("Out of memory while reading " + path);
        return false;
    } catch (const Exception& e) {
        errors.push_back(e.Message());
        return false;
    }
    messages.insert(messages.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

bool WriteReceivedFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    const FileKind kind = KindOf(path);
    try {
        if (kind == FileKind::Syx) {
            std::string reason;
            if (WriteFileAtomically(path, bytes.data(), bytes.size(), &reason)) return true;
            error = "Failed to Open File to write\n" + path + "\n" + reason;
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
            job.ConvertInput(Row(kind == FileKind::Txt ? ctSysexToText : ctSysexToMidi), input, &output);
            if (output.Commit()) return true;
        }
        error = "Failed to Open File to write\n" + path + "\n" + output.Reason();
        return false;
    } catch (const std::bad_alloc&) {
        error = "Out of memory while writing " + path;
    } catch (const Exception& e) {
        error = e.Message();
    }
    return false;
}

}  // namespace quorvel
