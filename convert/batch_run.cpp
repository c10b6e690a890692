#include "convert/conversion_job.h"

#include <cstring>
#include <map>
#include <string_view>

#include "convert/byte_io.h"
#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace quorvel {
namespace {

constexpr std::size_t MaxFileNameLength = 1000;

struct DialogSettings {
    const char* filter;
    const char* defaultExt;
    const char* fileName;
};

DialogSettings DialogSettingsFor(int type) {
    switch (type) {
        case ctMidiToSysex: return {"Midi files (*.mid)|*.MID", "Mid", "*.Mid"};
        case ctSysexToMidi:
        case ctSysexToText: return {"System Exclusive files (*.syx)|*.SYX", "Syx", "*.Syx"};
        default: return {"Text files (*.txt)|*.TXT", "Txt", "*.Txt"};
    }
}

const char* OutputExtension(int type) {
    switch (type) {
        case ctMidiToSysex:
        case ctTextToSysex: return "SYX";
        case ctSysexToMidi:
        case ctTextToMidi: return "MID";
        default: return "TXT";
    }
}

bool IsConversionType(int type) { return type >= 0 && type < ConversionTypeCount; }

// The text after the last separator, each step cut to 1000 characters.
std::string NameWithoutFolder(const std::string& path) {
    std::string name = path;
    do {
        const auto sep = name.find(PathSeparator);
        const std::size_t from = sep == std::string::npos ? 0 : sep + 1;
        name = name.substr(std::min(from, name.size()), MaxFileNameLength);
    } while (name.find(PathSeparator) != std::string::npos);
    return name;
}

}  // namespace

void ConversionJob::bOpenFilesClick() {
    TOpenDialog& dialog = host_.OpenDialog();
    const int type = host_.ConversionTypeIndex();

    dialog.InitialDir = host_.InputFolderText();
    if (IsConversionType(type)) {
        const DialogSettings settings = DialogSettingsFor(type);
        dialog.Filter = settings.filter;
        dialog.DefaultExt = settings.defaultExt;
        dialog.FileName = settings.fileName;
    }
    dialog.Options = {TOpenOption::ofAllowMultiSelect, TOpenOption::ofFileMustExist};

    if (!dialog.Execute()) {
        host_.ShowPlainMessage("Error opening file to read");
        return;
    }
    ConvertFiles(dialog.Files);
}

bool ConversionJob::ConvertFiles(const TStringList& files) {
    const int type = host_.ConversionTypeIndex();
    // The outputs this run has written, each with the input it came from.
    std::map<FileIdentity, std::string> written;
    for (std::int64_t i = 0; i < files.Count(); ++i) {
        const std::string path(files[i]);
        FileName = NameWithoutFolder(path);
        host_.SetCaption(BaseCaption + " - Reading " + FileName);
        const std::string outputPath = OutputPath(type);
        host_.FileStarted(i, path, outputPath);

        ReadOnlyFile input;
        if (!input.Open(path)) {
            host_.ShowPlainMessage("Can't open file to read : " + path);
            return false;
        }
        if (const std::string refusal = RefuseOutput(type, path, outputPath, written); !refusal.empty()) {
            host_.ShowPlainMessage(refusal);
            host_.FileEnded(i);
            continue;
        }
        FileSize = input.Size();
        if (FileSize < 0) FileSize = 0;
        // The hex text types go through their input in order, so they read
        // it piece by piece as they convert; the others read it whole.
        const bool inPieces = type == ctSysexToText || type == ctTextToSysex || type == ctTextToMidi;
        if (inPieces) {
            InBuf.Release();  // the converter takes the room of a piece
            InLen = 0;
        } else {
            InBuf.Allocate(FileSize + 1);
            InLen = input.Read(InBuf.data(), FileSize);
            input.Close();
        }
        // Every output but Text to Midi's parsed bytes is handed over a
        // window at a time, so a window is all that is reserved for it.
        OutBuf.Allocate(2 * FileSize < OutputWindow ? 2 * FileSize : OutputWindow);

        // The output is written as it is built, into a temporary file that
        // becomes the output only once it is whole (WriteOutputFile). A file
        // that cannot be created shows there, after the conversion, as it
        // would if it were written at that point.
        AtomicFileWriter output(outputPath);
        if (!host_.OutputFolderText().empty()) output.Open();

        // A run that an exception leaves keeps no file-sized buffers alive,
        // and no temporary file.
        struct Release {
            ConversionJob& job;
            ~Release() {
                job.StreamOutputTo(nullptr);
                job.ReleaseBuffers();
            }
        } release{*this};

        HeaderTag.clear();
        if (InLen >= HeaderPeekMinimum) HeaderTag.assign(reinterpret_cast<const char*>(InBuf.data()), 4);

        ConvertCurrentFile(type, output, input);
        WriteOutputFile();
        if (outputCommitted_) {
            if (const auto identity = IdentifyFile(outputPath)) written.emplace(*identity, path);
        }
        host_.SetCaption(BaseCaption + " - Finished! ");
        host_.EnableTimer();
        host_.FileEnded(i);
    }
    return true;
}

// An output is not written over its own input (Text to Sysex names its
// output h.SYX for an input h.SYX in the same folder), nor over the output of
// an earlier file of the same run (a.x.syx and a.y.syx both give a.MID).
// Links and second spellings of a path name the same file, so files are
// compared, not names.
std::string ConversionJob::RefuseOutput(int type, const std::string& path, const std::string& outputPath,
                                        const std::map<FileIdentity, std::string>& written) {
    if (!IsConversionType(type)) return {};
    const auto target = IdentifyFile(outputPath);
    if (!target) return {};
    const std::string refused = "Not converted : the output " + outputPath;
    if (IdentifyFile(path) == target) return refused + " would replace its own input " + path;
    if (const auto earlier = written.find(*target); earlier != written.end())
        return refused + " of " + earlier->second + " would be replaced by that of " + path;
    return {};
}

void ConversionJob::ConvertCurrentFile(int type, AtomicFileWriter& output, ReadOnlyFile& input) {
    outputProduced_ = IsConversionType(type);
    StartOut();  // a type that converts nothing hands over nothing
    // Text to Midi reads its parsed bytes back whole, so only the image it
    // builds from them is streamed.
    StreamOutputTo(type == ctTextToMidi ? nullptr : &output);
    switch (type) {
        case ctMidiToSysex:
            if (HeaderTag != MidiHeaderTag) {
                ErrorText = "File " + FileName + " is NOT a Standard Midi File.";
                host_.ShowErrorBox(ErrorText, {});
                outputProduced_ = false;
                return;
            }
            SkipToFirstSysex();
            ExtractSysexFromSmf();
            break;
        case ctSysexToMidi:
            IndexFirstSysexStart(0);
            BuildSmfFromSysex();
            break;
        case ctSysexToText:
            FormatHexTextFrom(input);
            break;
        case ctTextToSysex:
            ParseHexTextFrom(input);
            break;
        case ctTextToMidi:
            ParseHexTextFrom(input);
            StreamOutputTo(&output);
            BuildSmfFromBytes();
            break;
        default:
            break;
    }
}

void ConversionJob::IndexSysexStarts(std::int64_t start) {
    SysexStart.clear();
    SysexCount = 0;
    const std::uint8_t* bytes = InBuf.data();
    for (std::int64_t p = start < 0 ? 0 : start; p < InLen;) {
        const void* hit = std::memchr(bytes + p, SysexStartByte, static_cast<std::size_t>(InLen - p));
        if (!hit) break;
        p = static_cast<const std::uint8_t*>(hit) - bytes;
        SysexStart.push_back(p);
        ++p;
    }
    SysexCount = static_cast<std::int64_t>(SysexStart.size());
    SysexStart.push_back(InLen);
}

void ConversionJob::IndexFirstSysexStart(std::int64_t start) {
    SysexStart.clear();
    SysexCount = 0;
    const std::uint8_t* bytes = InBuf.data();
    const std::int64_t from = start < 0 ? 0 : start;
    const void* hit = from < InLen ? std::memchr(bytes + from, SysexStartByte, static_cast<std::size_t>(InLen - from))
                                   : nullptr;
    const std::int64_t first = hit ? static_cast<const std::uint8_t*>(hit) - bytes : InLen;
    SysexStart.push_back(first);
    if (first != InLen) {
        SysexCount = 1;
        SysexStart.push_back(InLen);
    }
}

std::string ConversionJob::OutputPath(int type) {
    std::string name;
    if (IsConversionType(type)) {
        const auto dot = FileName.find('.');
        if (dot != std::string::npos) name = FileName.substr(0, dot + 1);
        name += OutputExtension(type);
    }
    return host_.OutputFolderText() + PathSeparator + name;
}

void ConversionJob::WriteOutputFile() {
    const int type = host_.ConversionTypeIndex();
    host_.SetCaption(BaseCaption + " - Writing " + FileName);
    const std::string path = OutputPath(type);

    // A file refused by the header test gets no output: there is nothing of
    // its own to write.
    outputCommitted_ = false;
    if (IsConversionType(type) && !outputProduced_) return;

    // Without a folder the path would name the file system's root.
    if (host_.OutputFolderText().empty()) {
        ErrorText = "Failed to Open File to write\n" + path;
        host_.ShowErrorBox(ErrorText, "No output folder is given.");
        return;
    }

    HandOverOut();
    outputCommitted_ = outStream_->Commit();
    if (outputCommitted_) return;
    // A hex text fails as saving its lines would; the other types with the box.
    const std::string& reason = outStream_->Reason();
    if (type == ctSysexToText) throw EFCreateError("Cannot create file \"" + path + "\". " + reason);
    ErrorText = "Failed to Open File to write\n" + path;
    host_.ShowErrorBox(ErrorText, reason);
}

void ConversionJob::ReleaseBuffers() {
    InBuf.Release();
    OutBuf.Release();
}

void ConversionJob::AppendOut(const std::uint8_t* bytes, std::int64_t count) {
    if (count <= 0) return;
    if (outStream_ && count >= OutputWindow) {
        // A long run of bytes goes straight from where it is to the file.
        HandOverOut();
        outStream_->Write(bytes, static_cast<std::size_t>(count));
        outHandedOver_ += count;
        return;
    }
    ReserveOut(count);
    std::memcpy(OutBuf.data() + OutLen, bytes, static_cast<std::size_t>(count));
    OutLen += count;
}

void ConversionJob::PatchOut(std::int64_t offset, const std::uint8_t* bytes, std::int64_t count) {
    if (!outStream_) {
        std::memcpy(OutBuf.data() + offset, bytes, static_cast<std::size_t>(count));
        return;
    }
    HandOverOut();
    outStream_->WriteAt(offset, bytes, static_cast<std::size_t>(count));
}

void ConversionJob::MakeRoomOut(std::int64_t extra) {
    std::int64_t needed = OutLen + extra;
    if (outStream_) {
        HandOverOut();
        needed = extra;
        // A window smaller than its size would hand over every few bytes.
        if (needed < OutputWindow) needed = OutputWindow;
    }
    if (needed > OutBuf.size()) OutBuf.Grow(needed, OutLen);
}

// A write that fails is remembered by the stream and reported when the
// output is committed; the conversion itself goes on to its end, so that it
// shows its own messages as it would with the output in memory.
void ConversionJob::HandOverOut() {
    if (OutLen == 0) return;
    outStream_->Write(OutBuf.data(), static_cast<std::size_t>(OutLen));
    outHandedOver_ += OutLen;
    OutLen = 0;
}

}  // namespace quorvel
