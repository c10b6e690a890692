#include "convert/conversion_types.h"

#include <array>

namespace quorvel {
namespace {

struct TypeTexts {
    std::string_view item;
    std::string_view caption;
    std::string_view cliName;
};

// The captions are the program's own texts, spelling included.
constexpr std::array<TypeTexts, ConversionTypeCount> Texts{{
    {"Midi To Sysex", "Midi (SMF) to Syex", "midi-to-sysex"},
    {"Sysex To Midi", "Sysex to Midi (SMF)", "sysex-to-midi"},
    {"Sysex To Text", "Sysex to Text", "sysex-to-text"},
    {"Text To Sysex", "Text to Sysex", "text-to-sysex"},
    {"Text to Midi", "Text to Midi (SMF)", "text-to-midi"},
}};

}  // namespace

std::string_view ConversionTypeItem(TConversionType type) { return Texts.at(type).item; }
std::string_view ConversionTypeCaption(TConversionType type) { return Texts.at(type).caption; }
std::string_view ConversionTypeCliName(TConversionType type) { return Texts.at(type).cliName; }

std::optional<TConversionType> ParseConversionType(std::string_view text) {
    for (int i = 0; i < ConversionTypeCount; ++i) {
        if (text == Texts[static_cast<std::size_t>(i)].cliName || text == std::to_string(i))
            return static_cast<TConversionType>(i);
    }
    return std::nullopt;
}

}  // namespace quorvel
