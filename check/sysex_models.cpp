// SPDX-License-Identifier: MIT
#include "check/sysex_models.h"

#include <string_view>

#include "bytes/byte_io.h"
#include "check/sysex_makers.h"
#include "platform/text_functions.h"

namespace quorvel {
namespace {

// The message's bytes as far as they go: -1 past its end, so that a short
// message matches no form.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> m) : m_(m) {}
    int operator[](std::size_t i) const { return i < m_.size() ? m_[i] : -1; }
    std::size_t size() const { return m_.size(); }
    bool Has(std::size_t i) const { return i < m_.size() && m_[i] < StatusBit; }
    // The ASCII text at [from, from+n), when every byte is there.
    std::string_view Text(std::size_t from, std::size_t n) const {
        if (from + n > m_.size()) return {};
        return {reinterpret_cast<const char*>(m_.data() + from), n};
    }

private:
    std::span<const std::uint8_t> m_;
};

MessageDescription Channel(std::string model, std::string kind, int channelNibble) {
    return {std::move(model), std::move(kind), AddressKind::Channel, (channelNibble & 0x0F) + 1};
}

MessageDescription Device(std::string model, std::string kind, int id) {
    return {std::move(model), std::move(kind), id >= 0 ? AddressKind::DeviceId : AddressKind::None, id};
}

// Roland: F0 41 dev model(1-4 bytes, the longer ones led by 00) command ...,
// model IDs and commands from the instruments' MIDI implementations. The
// older instruments put an operation code in the device ID's place:
// F0 41 op channel format ...
MessageDescription Roland(const Bytes& m) {
    const int second = m[2];
    if (second >= 0x30 && second <= 0x3F) {
        // JX-8P and JX-10/MKS-70 tone and patch messages: the format type
        // names the instrument (JX-10 MIDI implementation).
        const std::string model = m[4] == 0x21 ? "JX-8P" : m[4] == 0x24 ? "JX-10/MKS-70" : "";
        std::string kind;
        switch (second) {
            case 0x34: kind = "program number (PGR)"; break;
            case 0x35: kind = "all parameters (APR)"; break;
            case 0x36: kind = "individual parameter (IPR)"; break;
            default: break;
        }
        return Channel(model, kind, m[3]);
    }
    if (second > 0x1F && second != 0x7F) return {};
    // A model ID of more than one byte is led by 00 bytes.
    std::size_t at = 3;
    int zeros = 0;
    while (m[at] == 0 && zeros < 3) ++at, ++zeros;
    if (!m.Has(at)) return Device("", "", second);
    const int model = m[at];
    std::string name;
    if (zeros == 0) {
        switch (model) {
            case 0x14: name = "D-50"; break;
            case 0x2B: name = "U-220"; break;
            case 0x42: name = "GS"; break;
            case 0x6A: name = "JV/XP series"; break;
            default: break;
        }
    } else if (zeros == 3 && model == 0x0E) {
        name = "JD-Xi";
    }
    std::string kind;
    switch (m[at + 1]) {
        case 0x11: kind = "data request (RQ1)"; break;
        case 0x12: kind = "data set (DT1)"; break;
        case 0x40: kind = "want to send data (WSD)"; break;
        case 0x41: kind = "request data (RQD)"; break;
        case 0x42: kind = "data set (DAT)"; break;
        case 0x43: kind = "acknowledge (ACK)"; break;
        case 0x45: kind = "end of data (EOD)"; break;
        case 0x4E: kind = "communication error (ERR)"; break;
        case 0x4F: kind = "rejection (RJC)"; break;
        default: break;
    }
    return Device(name, kind, second);
}

// Yamaha: F0 43 sn ..., s the kind (0 bulk dump, 1 parameter change, 2
// dump request) and n the device number, which the instruments take as
// the MIDI channel; the format numbers from each instrument's MIDI data
// format.
MessageDescription Yamaha(const Bytes& m) {
    const int sub = m[2] >> 4;
    const int n = m[2] & 0x0F;
    const int format = m[3];
    if (m[2] < 0) return {};
    if (sub == 1) {
        if (format == 0x4C) return Channel("XG", "parameter change", n);
        return Channel("", "parameter change", n);
    }
    if (sub == 2) return Channel("", "dump request", n);
    if (sub != 0) return {};
    const std::size_t count = m[4] >= 0 && m[5] >= 0 ? static_cast<std::size_t>(m[4] << 7 | m[5]) : 0;
    switch (format) {
        case 0x00:
            if (count == 155) return Channel("DX7/TX7", "single voice bulk dump (VCED)", n);
            break;
        case 0x09:
            if (count == 4096) return Channel("DX7/TX7", "32-voice bulk dump (VMEM)", n);
            break;
        case 0x05:
            if (count == 49) return Channel("DX7II", "single voice supplement bulk dump (ACED)", n);
            break;
        case 0x06:
            if (count == 1120) return Channel("DX7II", "32-voice supplement bulk dump (AMEM)", n);
            break;
        case 0x5E:
            return Channel("FS1R", "bulk dump", n);
        case 0x7E: {
            // The universal bulk dump: a ten-character header names the
            // data (DX7s/DX7II owner's manual, bulk dump formats).
            const std::string_view header = m.Text(6, 10);
            if (header.substr(0, 4) != "LM  ") return Channel("", "bulk dump", n);
            const std::string_view data = header.substr(4);
            struct Named {
                std::string_view prefix;
                const char* kind;
            };
            static constexpr Named Dx7IIData[] = {
                {"8973PE", "performance edit buffer bulk dump"},
                {"8973PM", "32-performance bulk dump (PMEM)"},
                {"8973S", "system setup bulk dump"},
                {"MCRYE", "micro tuning edit buffer bulk dump"},
                {"MCRYM", "micro tuning memory bulk dump"},
                {"MCRYC", "micro tuning cartridge bulk dump"},
                {"FKSYE", "fractional scaling edit buffer bulk dump"},
                {"FKSYC", "fractional scaling cartridge bulk dump"},
            };
            for (const Named& d : Dx7IIData)
                if (data.starts_with(d.prefix)) return Channel("DX7II", d.kind, n);
            return Channel("", "bulk dump \"" + std::string(data) + "\"", n);
        }
        case 0x7F:
            // F0 43 0n 7F 1C countHi countLo model address(3) data sum F7
            if (m[4] == 0x1C && m[7] == 0x05) return Channel("reface DX", "bulk dump", n);
            return Channel("", "bulk dump", n);
        default:
            break;
    }
    return Channel("", "bulk dump", n);
}

// Korg: F0 42 3n model function ..., the function codes from the
// instruments' MIDI implementations.
MessageDescription Korg(const Bytes& m) {
    if ((m[2] & 0xF0) != 0x30) return {};
    std::string model = m[3] == 0x19 ? "M1" : m[3] == 0x03 ? "DW-8000" : "";
    std::string kind;
    if (m[3] == 0x19) {
        switch (m[4]) {
            case 0x4C: kind = "all program data dump"; break;
            case 0x4D: kind = "all combination data dump"; break;
            case 0x40: kind = "program parameter dump"; break;
            case 0x1C: kind = "all program data dump request"; break;
            default: break;
        }
    } else if (m[3] == 0x03) {
        switch (m[4]) {
            case 0x40: kind = "data dump"; break;
            case 0x10: kind = "data save request"; break;
            case 0x11: kind = "write request"; break;
            default: break;
        }
    }
    return Channel(model, kind, m[2]);
}

// Sequential: F0 01 model command ...
MessageDescription Sequential(const Bytes& m) {
    if (m[2] != 0x2E) return {};
    switch (m[3]) {
        case 0x02: return {"OB-6", "program data dump", AddressKind::None, -1};
        case 0x03: return {"OB-6", "edit buffer data dump", AddressKind::None, -1};
        case 0x05: return {"OB-6", "program dump request", AddressKind::None, -1};
        case 0x06: return {"OB-6", "edit buffer dump request", AddressKind::None, -1};
        default: return {"OB-6", "", AddressKind::None, -1};
    }
}

// Waldorf: F0 3E equipment device message ...
MessageDescription Waldorf(const Bytes& m) {
    if (m[2] == 0x13) {
        std::string kind;
        switch (m[4]) {
            case 0x00: kind = "sound request"; break;
            case 0x10: kind = "sound dump"; break;
            case 0x20: kind = "sound parameter change"; break;
            case 0x04: kind = "global request"; break;
            case 0x14: kind = "global dump"; break;
            default: break;
        }
        return Device("Blofeld", kind, m[3]);
    }
    if (m[2] == 0x0B) return Device("Pulse", "", m[3]);
    return {};
}

// The rest of the samples' makers: the model byte each of their dumps
// carries.
MessageDescription Others(const SysexMaker& maker, const Bytes& m) {
    const std::string_view id(reinterpret_cast<const char*>(maker.id.data()), maker.idLength);
    if (maker.idLength == 1 && maker.id[0] == 0x40 && m[3] == 0x21 && m[4] == 0x00 && m[5] == 0x0A)
        return Channel("K5000", "", m[2]);
    if (maker.idLength == 1 && maker.id[0] == 0x18 && m[2] == 0x0C) {
        // Morpheus operation manual, MIDI specification.
        std::string kind;
        switch (m[4]) {
            case 0x00: kind = "preset request"; break;
            case 0x01: kind = "preset data"; break;
            case 0x44: kind = "hyperpreset request"; break;
            case 0x45: kind = "hyperpreset data"; break;
            default: break;
        }
        return Device("Morpheus", kind, m[3]);
    }
    if (id == std::string_view("\x00\x20\x3C", 3) && m[4] == 0x07) return Device("Analog Rytm", "", m[5]);
    if (id == std::string_view("\x00\x20\x29", 3) && m[4] == 0x00 && m[5] == 0x33) return {"Bass Station II", "", AddressKind::None, -1};
    return {};
}

// Universal messages: the sub-IDs name the kind; an identity reply names
// the maker of the device that answers.
MessageDescription Universal(const SysexMaker& maker, const Bytes& m) {
    MessageDescription d = Device("", std::string(maker.subIdName), m[2]);
    if (maker.subId1 == 0x06 && maker.subId2 == 0x02 && m.Has(5)) {
        const std::size_t idLength = m[5] == 0 ? 3 : 1;
        std::uint8_t id[3] = {};
        for (std::size_t i = 0; i < idLength; ++i) id[i] = static_cast<std::uint8_t>(m[5 + i] < 0 ? 0 : m[5 + i]);
        const MakerNames names = LookUpMaker(std::span(id, idLength));
        if (!names.name.empty()) d.kind += " from " + std::string(names.name);
    }
    return d;
}

}  // namespace

MessageDescription DescribeMessage(std::span<const std::uint8_t> message) {
    const Bytes m(message);
    if (m[0] != SysexStartByte) return {};
    const SysexMaker maker = IdentifyMaker(message);
    switch (maker.kind) {
        case MakerKind::UniversalNonRealTime:
        case MakerKind::UniversalRealTime: return Universal(maker, m);
        case MakerKind::Commercial: break;
        default: return {};
    }
    if (maker.idLength == 1) {
        switch (maker.id[0]) {
            case 0x41: return Roland(m);
            case 0x43: return Yamaha(m);
            case 0x42: return Korg(m);
            case 0x01: return Sequential(m);
            case 0x3E: return Waldorf(m);
            default: break;
        }
    }
    return Others(maker, m);
}

}  // namespace quorvel
