// SPDX-License-Identifier: MIT
#pragma once
// The work state of the file being converted, the five converters over it and
// the batch run that fills it. Front ends (the window, the command line, the
// tests) reach the run only through BatchHost. Behind the names of the work
// state, each job has a type of its own: the output sink, the piece reader,
// the hex text writer and reader, and the batch run's record of a file.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/batch_host.h"
#include "convert/byte_buffer.h"
#include "convert/cable_pace.h"
#include "convert/conversion_types.h"
#include "convert/input_source.h"
#include "convert/output_sink.h"
#include "platform/file_identity.h"
#include "platform/file_io.h"
#include "platform/string_list.h"

namespace quorvel {

// Points of the Midi-to-Sysex scan that an observer can watch (the check
// report does). Positions are offsets in InBuf.
enum class SmfScanPoint {
    Message,       // pos: the F0 that starts a message
    Block,         // pos, length: a block about to be copied
    Continuation,  // pos: the status byte of a continuation packet
    DataEnded,     // pos: the event the data ended in
    BlockRefused,  // pos, length: the block of the block-size message
};

class SmfScanObserver {
public:
    virtual ~SmfScanObserver() = default;
    virtual void At(SmfScanPoint point, std::int64_t pos, std::int64_t length) = 0;
};

// One chosen file of a batch run, as the run works it out once.
struct BatchFile {
    std::string path;                           // the input, its full path
    std::string name;                           // the text after its last separator
    const ConversionTypeRow* type = nullptr;    // nullptr: no type is selected
    std::string outputPath;                     // output folder + separator + output name
};

class ConversionJob {
public:
    explicit ConversionJob(BatchHost& host) : host_(host) {}
    virtual ~ConversionJob() = default;
    ConversionJob(const ConversionJob&) = delete;
    ConversionJob& operator=(const ConversionJob&) = delete;

    // ---- Work state. Kept between files and runs unless a step resets it.
    // Size of the current input in bytes; for a stream read in pieces known
    // only at its end (0 until then: the piece reader counts what came).
    std::int64_t FileSize = 0;
    std::int64_t InLen = 0;      // bytes of the input read
    // The whole input, for a type that reads its input whole (FileSize + 1
    // bytes; the spare byte is never set); empty for a type that reads it
    // in pieces, whose piece is the piece reader's.
    ByteBuffer InBuf;
    // The output's bytes not yet handed to its file: all of them when the
    // output has no file (a converter run on its own).
    ByteBuffer OutBuf;
    std::int64_t OutLen = 0;     // length of the output built so far
    // Where the messages start: SysexStart[0] is the first F0 from where the
    // index began (InLen when there is none), followed by InLen when there is
    // one; SysexCount is the number of messages, an F0 each. The converter
    // finds the later F0s in the pass that uses them, so a dump of F0 bytes
    // needs no table.
    std::vector<std::int64_t> SysexStart;
    std::int64_t SysexCount = 0;
    std::string FileName;        // current input's name without its folder
    std::string HeaderTag;       // first four input bytes when InLen >= 14 (of
                                 // an input read whole)
    std::string BaseCaption;     // caption of the selected conversion type
    std::string ErrorText;       // text of the last error box of the run
    // The hint for the last file converted whose content is plainly not
    // what its type reads; nothing for one that is.
    std::optional<WrongTypeHint> TypeHint;

    // The types that write MIDI files space their events by this cable's
    // time when set (ConversionTypeRow::cablePaced says which do); without
    // it they keep their fixed delta times.
    std::optional<CablePace> Pace;

    // Appends to the output, and hands it to the output's file as it fills.
    OutputSink Out{OutBuf, OutLen};

    // ---- The batch run.

    // Runs the open-file dialog and converts every chosen file in turn.
    void bOpenFilesClick();
    // The run after its dialog: converts the files (full paths) in turn, with
    // the same captions, messages and outputs. The count is read again
    // before every file. False when the run ended early at a file that
    // could not be opened.
    bool ConvertFiles(const TStringList& files);
    // One open input (a file, or standard input) whose output goes to a
    // target that the caller holds, such as standard output, instead of a
    // file of the output folder: the same captions, converter and messages
    // as a file of the batch run, naming the input and the output as given.
    // False when the output was not wholly written or the input not wholly
    // read (a message says which); a converter's own message is not counted.
    bool ConvertToTarget(const std::string& inputPath, InputSource& input, OutputTarget& output,
                         const std::string& outputName);
    // The per-file path from an open input to its output: reads the input
    // (whole, or in pieces as the type converts) and converts it, the output
    // going to output (nullptr: kept in OutBuf). False when the type gives
    // the input no output.
    bool ConvertInput(const ConversionTypeRow& type, InputSource& input, OutputTarget* output);
    // The first step of that path for a type read whole: FileSize, the whole
    // input in InBuf, InLen and HeaderTag. A streamed input is read to its
    // end, and its size is what came.
    void ReadWholeInput(InputSource& input);
    // Puts the file's output, streamed to the writer the run opened for it,
    // in place as the output file; reports a failure.
    void WriteOutputFile(const BatchFile& file);

    // Records the first F0 from start on, then InLen, and counts the F0s
    // from start on (see SysexStart).
    void IndexSysexStarts(std::int64_t start);

    // ---- Sysex to Midi.

    // The longest track a Standard MIDI File holds: its length has 32 bits.
    static constexpr std::int64_t SmfTrackLimit = 0xFFFFFFFF;
    // The track length past which both MIDI-writing converters refuse the
    // file; SmfTrackLimit but where a test lowers it.
    std::int64_t MaxTrackLength = SmfTrackLimit;

    // Lays out a Standard MIDI File with one sysex event per F0 of the input
    // from SysexStart[0] on (none when SysexCount is 0); finds the later F0s
    // itself. False, with a message and nothing laid out, when the track
    // would be longer than MaxTrackLength.
    bool BuildSmfFromSysex();

    // ---- Midi to Sysex.

    std::int64_t NextPos = 0;      // position after the last quantity ReadVarLen read
    std::int64_t MetaLength = 0;   // length of the meta event being stepped over
    std::int64_t MetaDataPos = 0;  // position of that meta event's first data byte

    // Where the Standard MIDI File inside a RIFF MIDI file (RMID) began in
    // the input read whole; -1 for any other input.
    std::int64_t RiffSmfOffset = -1;
    // When the input read whole is a RIFF MIDI file, puts the Standard MIDI
    // File of its data chunk in the file's place (InBuf from 0, InLen,
    // HeaderTag) and sets RiffSmfOffset; any other input stays as read.
    void TakeSmfOutOfRiff();
    // True when HeaderTag is "MThd"; otherwise shows the error box that says
    // the file is not a Standard MIDI File.
    bool IsStandardMidiFile();
    // Reads the variable-length quantity at pos into 32 bits and sets NextPos
    // after it; a quantity cut off by the end of the data stops at InLen.
    std::uint32_t ReadVarLen(std::int64_t pos);
    // The same reading for a meta event's length; sets MetaDataPos after it.
    std::uint32_t ReadMetaLength(std::int64_t pos);
    // Steps over the events from offset 22 to the first F0 and indexes from
    // there; finding none leaves SysexCount at 0 and SysexStart[0] at InLen.
    void SkipToFirstSysex(SmfScanObserver* watch = nullptr);
    // Copies every sysex message from SysexStart[0] on to the output, joining
    // continuation packets; a block that does not fit is reported in an
    // error box and ends the extraction with what was built.
    void ExtractSysexFromSmf(SmfScanObserver* watch = nullptr);

    // ---- Hex text.

    // Writes the input's bytes as lines of hex pairs, each ended by CR LF.
    void FormatHexText(PieceReader& input);
    // Writes the bytes the input's hex pairs spell; throws EConvertError at
    // a malformed pair.
    void ParseHexText(PieceReader& input);

    // ---- Text to Midi.

    // Turns count parsed bytes (not in OutBuf) into a Standard MIDI File,
    // which goes to output (nullptr: kept in OutBuf). False, as for
    // BuildSmfFromSysex, when the track would be too long.
    bool BuildSmfFromBytes(const std::uint8_t* bytes, std::int64_t count, OutputTarget* output = nullptr);
    // Text to Midi whole: the text parsed in memory, the image to the
    // output's writer. False when the track would be too long.
    bool ConvertTextToMidi(PieceReader& input);

private:
    // Standard MIDI File frame around a converter's events.
    void StartSmfImage(std::string_view credit);
    void CloseSmfImage(std::int64_t markerDelta);
    // The delta time after an event of eventBytes bytes: its cable time
    // with Pace, else unpaced.
    std::int64_t DeltaAfter(std::int64_t eventBytes, std::int64_t unpaced) const;
    // Whether the cable time of the longest event fits in a delta time;
    // shows the refusal when not.
    bool PaceFits(std::int64_t longestEventBytes);
    // Whether a track of the frame with this credit around its events fits
    // in MaxTrackLength; shows the refusal when not. The events' bytes are
    // counted only where their upper bound, by the inputBytes they are made
    // of, does not fit.
    bool TrackFits(std::string_view credit, std::int64_t inputBytes,
                   const std::function<std::int64_t()>& eventBytes);

    void ReadStreamWhole(InputSource& input);
    // TypeHint from what the conversion read, and the host told of it.
    void NoteTypeHint(const ConversionTypeRow& type, ContentForm& content);
    // HeaderTag from the first bytes of InBuf.
    void SetHeaderTag();
    // A file's turn: FileName, the reading caption and the host told.
    void StartTurn(std::int64_t index, const std::string& path, const std::string& outputName);
    // The rest of the turn from the open input: the conversion, the
    // captions, commit (given whether the converter produced an output; it
    // says whether the output was written) and the turn's end.
    bool ConvertTurn(std::int64_t index, const ConversionTypeRow* type, InputSource& input, OutputTarget& output,
                     const std::function<bool(bool produced)>& commit);
    // Parses the input's hex pairs into out.
    void ParseHexTextInto(PieceReader& input, OutputSink& out);
    BatchFile Describe(const std::string& path, int typeIndex) const;
    // The message that refuses to write the file's output, or empty when it
    // may be written.
    std::string RefuseOutput(const BatchFile& file, const std::map<FileIdentity, std::string>& written) const;
    void ReleaseBuffers();
    // At the end of a file's turn, also when an exception ends it, no
    // file-sized buffer stays alive and the output drops its target.
    struct FileTurnEnd {
        ConversionJob& job;
        ~FileTurnEnd() {
            job.turnRunning_ = false;
            job.Out.Start(nullptr);
            job.ReleaseBuffers();
        }
    };

    BatchHost& host_;
    // The index the host knows the current file by.
    std::int64_t turn_ = 0;
    // True while a file's turn converts it: its messages then name the file.
    bool turnRunning_ = false;
    // False when the last quantity read ran into the end of the data.
    bool quantityComplete_ = true;
    // True when WriteOutputFile put the current file's output in place.
    bool outputCommitted_ = false;
    // While a turn's conversion runs: where its progress goes to the host.
    const ProgressWatch* progress_ = nullptr;
};

}  // namespace quorvel
