#pragma once
// The work state of the file being converted, the five converters over it and
// the batch run that fills it. Front ends (the window, the command line, the
// tests) reach the run only through BatchHost.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "convert/byte_buffer.h"
#include "convert/conversion_types.h"
#include "platform/file_identity.h"
#include "platform/file_io.h"
#include "platform/open_dialog.h"
#include "platform/string_list.h"

namespace quorvel {

// What the batch run needs of the window around it.
class BatchHost {
public:
    virtual ~BatchHost() = default;

    virtual TOpenDialog& OpenDialog() = 0;
    virtual std::string InputFolderText() = 0;
    virtual std::string OutputFolderText() = 0;
    // Index of the selected conversion type, -1 when none is selected.
    virtual int ConversionTypeIndex() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    // Starts the caption timer; a running timer is not restarted.
    virtual void EnableTimer() = 0;
    // A modal box with one OK button and the application's title.
    virtual void ShowPlainMessage(const std::string& text) = 0;
    // A modal error box captioned "Error". Detail is the system's reason for
    // a file error, or empty; the text itself is always exactly as given.
    virtual void ShowErrorBox(const std::string& text, const std::string& detail) = 0;
    // The run takes up files[index] (input, its full path) for the output
    // path named; then, unless the run ends there, the file's turn is over,
    // converted or not. A front end that names the file beside a message
    // follows these; the window needs neither.
    virtual void FileStarted(std::int64_t /*index*/, const std::string& /*input*/, const std::string& /*output*/) {}
    virtual void FileEnded(std::int64_t /*index*/) {}
};

class ConversionJob {
public:
    explicit ConversionJob(BatchHost& host) : host_(host) {}
    virtual ~ConversionJob() = default;
    ConversionJob(const ConversionJob&) = delete;
    ConversionJob& operator=(const ConversionJob&) = delete;

    // ---- Work state. Kept between files and runs unless a step resets it.
    TStringList TextLines;       // hex text: input of types 3 and 4, output of type 2
    std::int64_t FileSize = 0;   // size of the current input in bytes
    std::int64_t InLen = 0;      // bytes actually read into InBuf
    ByteBuffer InBuf;            // FileSize + 1 bytes; the spare byte is never set.
                                 // The batch run's hex text types read their
                                 // input through it a piece at a time.
    ByteBuffer OutBuf;           // room for the output image, 2 * FileSize to start
    std::int64_t OutLen = 0;     // bytes built in OutBuf (see StreamOutputTo)
    std::int64_t SysexCount = 0; // F0 bytes indexed, sentinel excluded
    // Offsets of F0 bytes, then InLen. The batch run indexes only the first
    // (see IndexFirstSysexStart), so a dump of F0 bytes needs no table.
    std::vector<std::int64_t> SysexStart;
    std::string FileName;        // current input's name without its folder
    std::string HeaderTag;       // first four input bytes when InLen >= 14 (of
                                 // a file read whole, see ConvertFiles)
    std::string BaseCaption;     // caption of the selected conversion type
    std::string ErrorText;       // text of the last error box of the run

    // ---- The batch run.

    // Runs the open-file dialog and converts every chosen file in turn.
    void bOpenFilesClick();
    // The run after its dialog: converts the files (full paths) in turn, with
    // the same captions, messages and outputs. The count is read again
    // before every file. False when the run ended early at a file that
    // could not be opened.
    bool ConvertFiles(const TStringList& files);
    // Records the offset of every F0 byte from start on, then InLen.
    void IndexSysexStarts(std::int64_t start);
    // Records only the first F0 from start on, then InLen (SysexCount 1), or
    // InLen alone when there is none (SysexCount 0). The converters that go
    // on from there find the later F0s themselves, in the same pass that
    // uses them.
    void IndexFirstSysexStart(std::int64_t start);
    // Makes the current file's output, streamed to the file the batch run
    // opened for it, the output in the output folder.
    void WriteOutputFile();

    // From now on the output goes to the given open file as it is built, and
    // OutBuf holds only the part not yet handed over; nullptr keeps the whole
    // output in OutBuf (and Sysex to Text's lines in TextLines), as when a
    // converter runs on its own. The batch run streams every output, so that
    // a file's output never has to fit in memory at once.
    void StreamOutputTo(AtomicFileWriter* output) { outStream_ = output; }
    // Bytes of output built so far: handed over plus still in OutBuf.
    std::int64_t OutputLength() const { return outHandedOver_ + OutLen; }

    // ---- Sysex to Midi.

    // Lays out a Standard MIDI File with one sysex event per F0 of the input
    // from SysexStart[0] on (none when SysexCount is 0); finds the later F0s
    // itself and leaves their number in SysexCount.
    void BuildSmfFromSysex();

    // ---- Midi to Sysex.

    std::int64_t NextPos = 0;      // position after the last quantity ReadVarLen read
    std::int64_t MetaLength = 0;   // length of the meta event being stepped over
    std::int64_t MetaDataPos = 0;  // position of that meta event's first data byte

    // Reads the variable-length quantity at pos into 32 bits and sets NextPos
    // after it; a quantity cut off by the end of the data stops at InLen.
    std::uint32_t ReadVarLen(std::int64_t pos);
    // The same reading for a meta event's length; sets MetaDataPos after it.
    std::uint32_t ReadMetaLength(std::int64_t pos);
    // Steps over the events from offset 22 to the first F0 and indexes from
    // there; finding none leaves SysexCount at 0 and SysexStart[0] at InLen.
    void SkipToFirstSysex();
    // Copies every sysex message from SysexStart[0] on into OutBuf, joining
    // continuation packets; a block that does not fit is reported in an
    // error box and ends the extraction with what was built.
    void ExtractSysexFromSmf();

    // Points of that scan a subclass can watch (the check report does); the
    // conversion itself does nothing at them. Positions are offsets in InBuf.
    enum class SmfScanPoint {
        Message,       // pos: the F0 that starts a message
        Block,         // pos, length: a block about to be copied
        Continuation,  // pos: the status byte of a continuation packet
        DataEnded,     // pos: the event the data ended in
        BlockRefused,  // pos, length: the block of the block-size message
    };

protected:
    virtual void ObserveSmfScan(SmfScanPoint, std::int64_t /*pos*/, std::int64_t /*length*/) {}

private:
    // False when the last quantity read ran into the end of the data.
    bool quantityComplete_ = true;

public:

    // ---- Hex text.

    // Fills TextLines with the InLen input bytes as lines of hex pairs.
    void FormatHexText();
    // Parses TextLines into OutBuf; throws EConvertError at a malformed pair.
    void ParseHexText();

    // The same two for the batch run, reading the open input piece by piece
    // into InBuf, up to FileSize bytes (InLen counts them), so that only a
    // piece of the file is in memory at a time: Sysex to Text hands its lines
    // to the output stream, and the text is parsed a piece of whole lines at a
    // time, the lines split where they lie as TextLines would split them.
    void FormatHexTextFrom(ReadOnlyFile& input);
    void ParseHexTextFrom(ReadOnlyFile& input);

    // ---- Text to Midi.

    // Turns the OutLen bytes ParseHexText left in OutBuf into a Standard MIDI File.
    void BuildSmfFromBytes();

protected:
    BatchHost& Host() { return host_; }

    // Standard MIDI File frame around a converter's events.
    void StartSmfImage(std::string_view credit);
    void CloseSmfImage(std::uint8_t markerDelta);

    // Appending to OutBuf at OutLen. Without a stream the buffer grows as
    // needed; with one, what was built is handed over once the window is full.
    void StartOut() {
        OutLen = 0;
        outHandedOver_ = 0;
    }
    void ReserveOut(std::int64_t extra) {
        if (OutLen + extra > OutBuf.size() || (outStream_ && OutLen + extra > OutputWindow)) MakeRoomOut(extra);
    }
    void AppendOut(std::uint8_t byte) {
        ReserveOut(1);
        OutBuf[OutLen++] = byte;
    }
    void AppendOut(const std::uint8_t* bytes, std::int64_t count);
    // Overwrites bytes already built, at an offset from the output's start.
    void PatchOut(std::int64_t offset, const std::uint8_t* bytes, std::int64_t count);

private:
    // A streamed output is handed over in pieces of this size, and an input
    // read in pieces comes in pieces of this size: small enough to stay in
    // the processor's cache between being read, converted and written.
    static constexpr std::int64_t OutputWindow = std::int64_t{256} << 10;
    static constexpr std::int64_t InputPiece = std::int64_t{256} << 10;

    // Sysex to Text between two pieces of input: the line being built.
    struct HexLineState {
        std::array<char, 4096> line;
        std::size_t length = 0;
        bool lineStarted = false;  // part of the line has been handed over
        int counter = 0;
    };
    void FormatHexBytes(const std::uint8_t* bytes, std::int64_t count, HexLineState& state);
    void HandOverHexLine(HexLineState& state, bool lineEnds);
    // Appends the parsed bytes of one line of text to OutBuf.
    void ParseHexLine(std::string_view line);
    // A line longer than a piece of input is parsed in parts: its start as
    // far as it can be (ParseHexLineStart returns how many characters that
    // took), then the rest with its end (ParseHexLineEnd).
    struct HexLineStart {
        bool begun = false;      // the line's first pair is behind
        bool commented = false;  // a comment began: the rest is dropped
    };
    std::int64_t ParseHexLineStart(std::string_view part, HexLineStart& start);
    void ParseHexLineEnd(std::string_view line, HexLineStart& start);
    const char* ParseHexPairs(std::string_view text, bool firstPairHere, bool& commented);
    // Makes InBuf hold at least a piece of input, or the whole of a smaller one.
    void ReserveInputPiece() {
        const std::int64_t piece = FileSize < InputPiece ? FileSize : InputPiece;
        if (InBuf.size() < piece + 1) InBuf.Allocate(piece + 1);
    }

    void ConvertCurrentFile(int type, AtomicFileWriter& output, ReadOnlyFile& input);
    std::string OutputPath(int type);
    // The message that refuses to write the output of the input at path, or
    // empty when it may be written.
    std::string RefuseOutput(int type, const std::string& path, const std::string& outputPath,
                             const std::map<FileIdentity, std::string>& written);
    void MakeRoomOut(std::int64_t extra);
    void HandOverOut();
    void ReleaseBuffers();

    BatchHost& host_;
    AtomicFileWriter* outStream_ = nullptr;
    std::int64_t outHandedOver_ = 0;  // bytes of the output already in outStream_
    // False when no converter produced an output for the current file.
    bool outputProduced_ = false;
    // True when WriteOutputFile put the current file's output in place.
    bool outputCommitted_ = false;
};

}  // namespace quorvel
