// SPDX-License-Identifier: MIT
// The batch run: the dialog, then for every chosen file its record, the
// refusals, the per-file path from the open input to the streamed output,
// and the commit of the output.

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/run_messages.h"
#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace quorvel {
namespace {

constexpr std::size_t MaxFileNameLength = 1000;

// What a whole read of a pipe takes at first.
constexpr std::int64_t FirstStreamRoom = std::int64_t{64} << 10;

// A whole read that the host watches goes in steps of this size, so that a
// big file shows its progress and can be stopped while it is read.
constexpr std::int64_t WatchedReadStep = std::int64_t{4} << 20;

constexpr const char* StoppedText = "Stopped: the file was not converted";

// The text after the last separator, each step cut to 1000 characters.
std::string NameWithoutFolder(const std::string& path) {
    std::string name = path;
    do {
        const auto sep = name.find_first_of(PathSeparators);
        const std::size_t from = sep == std::string::npos ? 0 : sep + 1;
        name = name.substr(std::min(from, name.size()), MaxFileNameLength);
    } while (name.find_first_of(PathSeparators) != std::string::npos);
    return name;
}

}  // namespace

void ConversionJob::bOpenFilesClick() {
    TOpenDialog& dialog = host_.OpenDialog();
    dialog.InitialDir = host_.InputFolderText();
    if (const ConversionTypeRow* type = FindConversionType(host_.ConversionTypeIndex())) {
        dialog.Filter = std::string(type->filter);
        dialog.DefaultExt = std::string(type->defaultExt);
        dialog.FileName = std::string(type->presetName);
    }
    dialog.Options = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist};

    if (!dialog.Execute()) {
        host_.ShowPlainMessage(std::string(RunOpenFailureText));
        return;
    }
    ConvertFiles(dialog.Files);
}

BatchFile ConversionJob::Describe(const std::string& path, int typeIndex) const {
    BatchFile file{path, NameWithoutFolder(path), FindConversionType(typeIndex), {}};
    // The name up to and including its first dot, then the type's extension.
    std::string output;
    if (file.type) {
        const auto dot = file.name.find('.');
        if (dot != std::string::npos) output = file.name.substr(0, dot + 1);
        output += file.type->outputExt;
    }
    file.outputPath = host_.OutputFolderText() + PathSeparator + output;
    return file;
}

void ConversionJob::StartTurn(std::int64_t index, const std::string& path, const std::string& outputName) {
    FileName = NameWithoutFolder(path);
    turn_ = index;
    host_.SetCaption(BaseCaption + " - Reading " + FileName);
    host_.FileStarted(index, path, outputName);
}

bool ConversionJob::ConvertTurn(std::int64_t index, const ConversionTypeRow* type, InputSource& input,
                                OutputTarget& output, const std::function<bool(bool produced)>& commit) {
    const FileTurnEnd turnEnd{*this};
    turnRunning_ = true;
    outputCommitted_ = false;
    // With no type selected no converter runs, and the empty output is
    // still written, as it would be without the type's extension.
    bool produced = true;
    if (type)
        produced = ConvertInput(*type, input, &output);
    else
        Out.Start(&output);
    host_.SetCaption(BaseCaption + " - Writing " + FileName);
    const bool written = commit(produced);
    host_.SetCaption(BaseCaption + " - Finished! ");
    host_.EnableTimer();
    host_.FileEnded(index);
    return written;
}

bool ConversionJob::ConvertFiles(const TStringList& files) {
    const int typeIndex = host_.ConversionTypeIndex();
    // The outputs this run has written, each with the input it came from.
    std::map<FileIdentity, std::string> written;
    host_.FilesTaken(files);
    for (std::int64_t i = 0; i < files.Count(); ++i) {
        const BatchFile file = Describe(std::string(files[i]), typeIndex);
        StartTurn(i, file.path, file.outputPath);

        ReadOnlyFile opened;
        if (!opened.Open(file.path)) {
            host_.ShowPlainMessage(OpenFailureMessage(file.path, opened.Reason()));
            return false;
        }
        if (const std::string refusal = RefuseOutput(file, written); !refusal.empty()) {
            host_.ShowPlainMessage(refusal);
            host_.FileEnded(i);
            continue;
        }

        // The output is written as it is built, into a temporary file that
        // becomes the output only once it is whole (WriteOutputFile). A file
        // that cannot be created shows there, after the conversion, as it
        // would if it were written at that point.
        AtomicFileWriter output(file.outputPath);
        if (!host_.OutputFolderText().empty()) output.Open();
        InputSource input(opened);
        ConvertTurn(i, file.type, input, output, [&](bool produced) {
            // An input cut short would give an output that looks whole: the
            // file gets none, and an earlier output of its name stays.
            if (const std::string error = input.ReadError(); !error.empty()) {
                host_.ShowPlainMessage(ReadFailureMessage(file.path, error));
                return false;
            }
            // A file refused by its converter gets no output: there is
            // nothing of its own to write.
            if (produced) WriteOutputFile(file);
            if (outputCommitted_) {
                if (const auto identity = IdentifyFile(file.outputPath)) written.emplace(*identity, file.path);
                host_.FileWritten(i, file.outputPath);
            }
            return outputCommitted_;
        });
    }
    return true;
}

bool ConversionJob::ConvertToTarget(const std::string& inputPath, InputSource& input, OutputTarget& output,
                                    const std::string& outputName) {
    StartTurn(0, inputPath, outputName);
    return ConvertTurn(0, FindConversionType(host_.ConversionTypeIndex()), input, output, [&](bool produced) {
        // An input cut short by a read error would give an output that
        // looks whole: a held output is not sent, though what a stream
        // already got cannot be taken back.
        if (const std::string error = input.ReadError(); !error.empty()) {
            host_.ShowPlainMessage(ReadFailureMessage(inputPath, error));
            return false;
        }
        if (!produced) return true;
        Out.Finish();
        outputCommitted_ = output.Commit();
        if (!outputCommitted_) host_.ShowPlainMessage("Cannot write to " + outputName + " (" + output.Reason() + ")");
        return outputCommitted_;
    });
}

// An output is not written over its own input (Text to Sysex names its
// output h.SYX for an input h.SYX in the same folder), nor over the output of
// an earlier file of the same run (a.x.syx and a.y.syx both give a.MID).
// Links and second spellings of a path name the same file, so files are
// compared, not names.
std::string ConversionJob::RefuseOutput(const BatchFile& file,
                                        const std::map<FileIdentity, std::string>& written) const {
    if (!file.type) return {};
    const auto target = IdentifyFile(file.outputPath);
    if (!target) return {};
    const std::string refused = "Not converted : the output " + file.outputPath;
    if (IdentifyFile(file.path) == target) return refused + " would replace its own input " + file.path;
    if (const auto earlier = written.find(*target); earlier != written.end())
        return refused + " of " + earlier->second + " would be replaced by that of " + file.path;
    return {};
}

bool ConversionJob::ConvertInput(const ConversionTypeRow& type, InputSource& input, OutputTarget* output) {
    HeaderTag.clear();
    TypeHint.reset();
    // A text only matters to the types that read no text.
    ContentForm content(type.source != SourceForm::HexText);
    // A turn's progress goes to its host, which may stop it there.
    const ProgressWatch watch = [this](std::int64_t done, std::int64_t total) {
        if (!host_.FileProgress(turn_, done, total)) throw ERunStopped(StoppedText);
    };
    struct Watching {
        ConversionJob& job;
        ~Watching() { job.progress_ = nullptr; }
    } const watching{*this};
    progress_ = turnRunning_ ? &watch : nullptr;
    // A stream read in pieces is read until a read comes short; its size is
    // known only then.
    const bool untilEnd = input.Streamed() && !type.readWhole;
    FileSize = untilEnd ? 0 : input.Size();
    if (FileSize < 0) FileSize = 0;
    if (type.readWhole) {
        ReadWholeInput(input);
        // A converter would judge the part that came and could blame the
        // file for what the read lost.
        if (!input.ReadError().empty()) return false;
        content.Feed(InBuf.data(), InLen);
    } else {
        InBuf.Release();  // the input is never whole in memory
        InLen = 0;
    }
    // Every output is handed over a window at a time, so a window is all
    // that is reserved for it.
    OutBuf.Allocate(untilEnd || 2 * FileSize >= OutputSink::Window ? OutputSink::Window : 2 * FileSize);
    Out.Start(output);
    // What is read whole was watched as it was read, as the first half of
    // the work; the conversion, the second, by the output handed over.
    if (type.readWhole) Out.Report(progress_, FileSize, FileSize);
    PieceReader pieces(input, type.readWhole ? 0 : (untilEnd ? PieceReader::UntilEnd : FileSize));
    if (!type.readWhole) pieces.Report(progress_);
    // What the pieces came to is the input read, also when a malformed
    // pair ends the conversion early.
    struct PiecesCounted {
        ConversionJob& job;
        const PieceReader& pieces;
        bool counted;
        bool sized;
        ~PiecesCounted() {
            if (counted) job.InLen = pieces.ReadSoFar();
            if (sized) job.FileSize = pieces.ReadSoFar();
        }
    } const counted{*this, pieces, !type.readWhole, untilEnd};
    pieces.Watch(&content);
    bool produced = false;
    try {
        produced = type.convert(*this, pieces);
    } catch (...) {
        // A malformed pair may be the sign that the file is no text at all.
        NoteTypeHint(type, content);
        throw;
    }
    NoteTypeHint(type, content);
    Out.Finish();
    Out.Report(nullptr, 0, 0);
    if (progress_ && type.readWhole) (*progress_)(2 * FileSize, 2 * FileSize);
    return produced;
}

void ConversionJob::NoteTypeHint(const ConversionTypeRow& type, ContentForm& content) {
    std::optional<SourceForm> seen = content.Form();
    // A file of blanks is no more text than it is anything else.
    if (seen == SourceForm::HexText && !content.SawNonBlank()) seen.reset();
    TypeHint = HintForType(type.type, seen);
    if (TypeHint && turnRunning_) host_.ShowTypeHint(turn_, *TypeHint);
}

void ConversionJob::ReadWholeInput(InputSource& input) {
    if (input.Streamed()) {
        ReadStreamWhole(input);
    } else {
        FileSize = input.Size();
        if (FileSize < 0) FileSize = 0;
        InBuf.Allocate(FileSize + 1);
        if (!progress_) {
            InLen = input.Read(InBuf.data(), FileSize);
        } else {
            InLen = 0;
            while (InLen < FileSize) {
                const std::int64_t want = std::min(WatchedReadStep, FileSize - InLen);
                const std::int64_t got = input.Read(InBuf.data() + InLen, want);
                InLen += got;
                (*progress_)(InLen, 2 * FileSize);
                if (got < want) break;
            }
        }
    }
    input.Close();
    RiffSmfOffset = -1;
    SetHeaderTag();
}

void ConversionJob::SetHeaderTag() {
    HeaderTag.clear();
    if (InLen >= HeaderPeekMinimum) HeaderTag.assign(reinterpret_cast<const char*>(InBuf.data()), 4);
}

void ConversionJob::ReadStreamWhole(InputSource& input) {
    // Room for what the stream is known to hold, one byte to see its end
    // without growing, and the spare byte; a pipe starts small, and the
    // buffer grows by half whenever it fills, which keeps the time linear.
    std::int64_t room = input.Size() + 2;
    if (room < FirstStreamRoom) room = FirstStreamRoom;
    InBuf.Allocate(room);
    InLen = 0;
    for (;;) {
        const std::int64_t want = InBuf.size() - 1 - InLen;
        const std::int64_t got = input.Read(InBuf.data() + InLen, want);
        InLen += got;
        if (got < want) break;
        InBuf.Grow(InBuf.size() + 1, InLen);
    }
    FileSize = InLen;
}

void ConversionJob::IndexSysexStarts(std::int64_t start) {
    const std::uint8_t* bytes = InBuf.data();
    const std::int64_t first = NextSysexStart(bytes, start < 0 ? 0 : start, InLen);
    SysexStart.assign(1, first);
    SysexCount = std::count(bytes + first, bytes + InLen, SysexStartByte);
    if (SysexCount > 0) SysexStart.push_back(InLen);
}

void ConversionJob::WriteOutputFile(const BatchFile& file) {
    outputCommitted_ = false;
    OutputTarget* const output = Out.Writer();
    // Without a folder the path would name the file system's root.
    if (host_.OutputFolderText().empty() || !output) {
        ErrorText = std::string(WriteFailureText) + "\n" + file.outputPath;
        host_.ShowErrorBox(ErrorText, "No output folder is given.");
        return;
    }
    Out.Finish();
    outputCommitted_ = output->Commit();
    if (outputCommitted_) return;
    // A hex text fails as saving its lines would; the other types with the box.
    const std::string& reason = output->Reason();
    if (file.type && file.type->savedAsText)
        throw EFCreateError("Cannot create file \"" + file.outputPath + "\". " + reason);
    ErrorText = std::string(WriteFailureText) + "\n" + file.outputPath;
    host_.ShowErrorBox(ErrorText, reason);
}

void ConversionJob::ReleaseBuffers() {
    InBuf.Release();
    OutBuf.Release();
}

}  // namespace quorvel
