// SPDX-License-Identifier: MIT
// Midi to Sysex: a byte scan, not a parser. Meta events before the first
// sysex event are stepped over whole; from there on every F0 starts a
// message, and a message whose block does not end in F7 is continued by the
// packet that follows, whatever event that really is. Files written with
// these rules in mind depend on them, so the scan keeps them exactly.
//
// Corrupt files: no byte at or past InLen is read. Running out of data in a
// meta event, a length, a delta time or a continuation's status byte ends the
// scan as at the end of the data; a block that runs past the data, or whose
// length does not fit 31 bits, gets the block-size message.

#include <string>

#include "bytes/byte_io.h"
#include "convert/conversion_job.h"
#include "convert/riff_midi.h"

namespace quorvel {
namespace {

// The scan takes the header chunk to be 14 bytes and the first track's
// 8-byte chunk header to follow it directly.
constexpr std::int64_t LargestBlockLength = 0x7FFFFFFF;

std::string BlockSizeMessage(std::uint32_t length) {
    return "There is a problem with the sysex block size.\n     Block is " + std::to_string(length) +
           " bytes. \n   Most likely it is a corrupt Midi file.";
}

// The conversion itself passes no observer.
void Observe(SmfScanObserver* watch, SmfScanPoint point, std::int64_t pos, std::int64_t length) {
    if (watch) watch->At(point, pos, length);
}

}  // namespace

void ConversionJob::TakeSmfOutOfRiff() {
    const auto inside = FindRiffMidiData(std::span<const std::uint8_t>(InBuf.data(), ByteCount(InLen)));
    if (!inside) return;
    // Moved, not viewed where it lies: the scan then sees exactly the bytes
    // of the file on its own, offsets and all.
    MoveBytes(InBuf.data(), InBuf.data() + inside->offset, inside->length);
    InLen = inside->length;
    RiffSmfOffset = inside->offset;
    SetHeaderTag();
}

bool ConversionJob::IsStandardMidiFile() {
    if (HeaderTag == MidiHeaderTag) return true;
    ErrorText = "File " + FileName + " is NOT a Standard Midi File.";
    host_.ShowErrorBox(ErrorText, {});
    return false;
}

std::uint32_t ConversionJob::ReadVarLen(std::int64_t pos) {
    const VarLenQuantity q = ReadVarLenQuantity(InBuf.data(), pos, InLen);
    quantityComplete_ = q.complete;
    NextPos = q.end;
    return q.value;
}

std::uint32_t ConversionJob::ReadMetaLength(std::int64_t pos) {
    const VarLenQuantity q = ReadVarLenQuantity(InBuf.data(), pos, InLen);
    quantityComplete_ = q.complete;
    MetaDataPos = q.end;
    return q.value;
}

void ConversionJob::SkipToFirstSysex(SmfScanObserver* watch) {
    std::int64_t i = TrackDataOffset;
    while (i < InLen) {
        const std::uint8_t b = InBuf[i];
        if (b == MetaEventByte) {
            // The type byte at i + 1 is not used, but a meta event cut off
            // before its length ends the scan like one cut off in its data.
            if (i + 2 >= InLen) {
                Observe(watch, SmfScanPoint::DataEnded, i, 0);
                break;
            }
            MetaLength = ReadMetaLength(i + 2);
            if (!quantityComplete_) {
                Observe(watch, SmfScanPoint::DataEnded, i, 0);
                break;
            }
            const std::int64_t meta = i;
            // The length is unsigned: a huge one carries the scan past the
            // data, never back into bytes already scanned.
            i = MetaDataPos + MetaLength;
            if (i > InLen) Observe(watch, SmfScanPoint::DataEnded, meta, 0);
        } else if (b == SysexStartByte) {
            IndexSysexStarts(i);
            return;
        } else {
            ++i;
        }
    }
    // No sysex event: SysexStart[0] becomes InLen, so nothing of an earlier
    // file is ever taken for this one's first message.
    IndexSysexStarts(InLen);
}

void ConversionJob::ExtractSysexFromSmf(SmfScanObserver* watch) {
    Out.Restart();
    if (SysexCount <= 0 || SysexStart.empty()) return;

    const std::uint8_t* in = InBuf.data();
    const std::int64_t room = 2 * FileSize;
    std::int64_t pos = SysexStart[0];
    while (pos < InLen) {
        pos = NextSysexStart(in, pos, InLen);
        if (pos == InLen) break;
        Observe(watch, SmfScanPoint::Message, pos, 0);
        ++pos;
        Out.Append(SysexStartByte);
        std::uint32_t length = ReadVarLen(pos);
        if (!quantityComplete_) return Observe(watch, SmfScanPoint::DataEnded, pos, 0);
        pos = NextPos;

        while (true) {
            const std::int64_t blockLength = length;
            if (blockLength > LargestBlockLength || blockLength > InLen - pos || OutLen + blockLength > room) {
                Observe(watch, SmfScanPoint::BlockRefused, pos, blockLength);
                ErrorText = BlockSizeMessage(length);
                host_.ShowErrorBox(ErrorText, {});
                return;
            }
            Observe(watch, SmfScanPoint::Block, pos, blockLength);
            Out.Append(in + pos, blockLength);
            pos += blockLength;
            // For an empty block this is the last byte of its length, always
            // below 80, so an empty block never completes a message.
            if (in[pos - 1] == EndOfSysex) break;

            const std::int64_t packet = pos;
            ReadVarLen(pos);  // the packet's delta time, dropped
            if (!quantityComplete_) return Observe(watch, SmfScanPoint::DataEnded, packet, 0);
            // The packet's F7 status is stepped over without a test.
            pos = NextPos + 1;
            if (pos > InLen) return Observe(watch, SmfScanPoint::DataEnded, packet, 0);
            Observe(watch, SmfScanPoint::Continuation, pos - 1, 0);
            length = ReadVarLen(pos);
            if (!quantityComplete_) return Observe(watch, SmfScanPoint::DataEnded, packet, 0);
            pos = NextPos;
        }
        // The byte directly after a message is stepped over without a test.
        ++pos;
    }
}

}  // namespace quorvel
