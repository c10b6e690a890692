#include "cli/port_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <new>

#include "convert/conversion_job.h"
#include "platform/exceptions.h"
#include "platform/file_io.h"

namespace quorvel {
namespace {

constexpr std::uint8_t MessageStart = 0xF0;
// A Standard MIDI File is known by its first four bytes, in a file of at
// least a header chunk's size, as the batch run tells one.
constexpr std::string_view MidiFileTag = "MThd";
constexpr std::int64_t MidiHeaderSize = 14;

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
class RecordingHost : public BatchHost {
public:
    class NoDialog : public TOpenDialog {
    public:
        bool Execute() override { return false; }
    };

    std::vector<std::string> messages;

    TOpenDialog& OpenDialog() override { return dialog_; }
    std::string InputFolderText() override { return {}; }
    std::string OutputFolderText() override { return {}; }
    int ConversionTypeIndex() override { return -1; }
    void SetCaption(const std::string&) override {}
    void EnableTimer() override {}
    void ShowPlainMessage(const std::string& text) override { messages.push_back(text); }
    void ShowErrorBox(const std::string& text, const std::string& detail) override {
        messages.push_back(detail.empty() ? text : text + "\n" + detail);
    }

private:
    NoDialog dialog_;
};

// The bytes cut at every F0; bytes before the first F0 belong to no message.
void CutAtMessageStarts(const std::uint8_t* bytes, std::int64_t count, std::vector<std::vector<std::uint8_t>>& out) {
    const std::uint8_t* end = bytes + count;
    const std::uint8_t* start = std::find(bytes, end, MessageStart);
    while (start != end) {
        const std::uint8_t* next = std::find(start + 1, end, MessageStart);
        out.emplace_back(start, next);
        start = next;
    }
}

bool OpenInput(ReadOnlyFile& file, const std::string& path, std::int64_t& size, std::vector<std::string>& errors) {
    if (file.Open(path) && (size = file.Size()) >= 0) return true;
    errors.push_back("Can't open file to read : " + path + (file.Reason().empty() ? "" : " (" + file.Reason() + ")"));
    return false;
}

// The file read whole into the job's input, as the batch run reads a file.
bool LoadWhole(ConversionJob& job, const std::string& path, std::vector<std::string>& errors) {
    ReadOnlyFile file;
    std::int64_t size = 0;
    if (!OpenInput(file, path, size, errors)) return false;
    job.FileSize = size;
    job.InBuf.Allocate(size + 1);
    job.InLen = file.Read(job.InBuf.data(), size);
    job.OutBuf.Allocate(2 * size);
    return true;
}

bool ReadMessagesWith(ConversionJob& job, RecordingHost& host, const std::string& path, FileKind kind,
                      std::vector<std::vector<std::uint8_t>>& messages, std::vector<std::string>& errors) {
    job.StreamOutputTo(nullptr);
    job.FileName = std::filesystem::path(path).filename().string();
    if (kind == FileKind::Syx) {
        if (!LoadWhole(job, path, errors)) return false;
        CutAtMessageStarts(job.InBuf.data(), job.InLen, messages);
        return true;
    }
    if (kind == FileKind::Mid) {
        if (!LoadWhole(job, path, errors)) return false;
        const bool tagged = job.InLen >= MidiHeaderSize &&
                            std::memcmp(job.InBuf.data(), MidiFileTag.data(), MidiFileTag.size()) == 0;
        if (!tagged) {
            errors.push_back("File " + job.FileName + " is NOT a Standard Midi File.");
            return false;
        }
        job.SkipToFirstSysex();
        job.ExtractSysexFromSmf();
    } else {
        ReadOnlyFile file;
        std::int64_t size = 0;
        if (!OpenInput(file, path, size, errors)) return false;
        job.FileSize = size;
        job.InLen = 0;
        job.OutBuf.Allocate(2 * size);
        job.ParseHexTextFrom(file);
    }
    if (!host.messages.empty()) {
        errors.insert(errors.end(), host.messages.begin(), host.messages.end());
        return false;
    }
    CutAtMessageStarts(job.OutBuf.data(), job.OutLen, messages);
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
        RecordingHost host;
        ConversionJob job(host);
        job.StreamOutputTo(nullptr);
        job.FileSize = job.InLen = static_cast<std::int64_t>(bytes.size());
        job.InBuf.Allocate(job.FileSize + 1);
        if (!bytes.empty()) std::memcpy(job.InBuf.data(), bytes.data(), bytes.size());
        job.OutBuf.Allocate(2 * job.FileSize);
        if (kind == FileKind::Txt) {
            job.FormatHexText();
            job.TextLines.SaveToFile(path);
            return true;
        }
        job.IndexFirstSysexStart(0);
        job.BuildSmfFromSysex();
        std::string reason;
        if (WriteFileAtomically(path, job.OutBuf.data(), static_cast<std::size_t>(job.OutLen), &reason)) return true;
        error = "Failed to Open File to write\n" + path + "\n" + reason;
        return false;
    } catch (const std::bad_alloc&) {
        error = "Out of memory while writing " + path;
    } catch (const Exception& e) {
        error = e.Message();
    }
    return false;
}

}  // namespace quorvel
