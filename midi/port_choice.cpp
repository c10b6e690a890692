// SPDX-License-Identifier: MIT
#include "midi/port_choice.h"

#include <algorithm>
#include <charconv>

namespace quorvel::midi {
namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::optional<std::string> ChoosePort(const std::vector<std::string>& names, const std::string& text,
                                      const std::string& kind, std::string& reason) {
    if (AllDigits(text)) {
        std::size_t index = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        if (error == std::errc() && end == text.data() + text.size() && index < names.size()) return names[index];
        reason = "There is no " + kind + " port " + text + " (" +
                 (names.empty() ? "there are none" : "the " + kind + " ports are 0 to " + std::to_string(names.size() - 1)) +
                 "; --list-ports lists them)";
        return std::nullopt;
    }
    if (std::find(names.begin(), names.end(), text) != names.end()) return text;
    std::vector<std::string> matches;
    for (const std::string& name : names)
        if (!text.empty() && name.find(text) != std::string::npos) matches.push_back(name);
    if (matches.size() == 1) return matches.front();
    if (matches.empty()) {
        reason = "There is no " + kind + " port " + Quoted(text) + " (--list-ports lists them)";
    } else {
        reason = "The name " + Quoted(text) + " fits several " + kind + " ports:";
        for (std::size_t i = 0; i < matches.size(); ++i) reason += (i == 0 ? " " : ", ") + Quoted(matches[i]);
        reason += "; give more of the name, or the port's number";
    }
    return std::nullopt;
}

namespace {

std::string DeviceNamed(const std::string& port, const DeviceOfPort& deviceOf) {
    std::string device = deviceOf ? deviceOf(port) : std::string();
    if (!device.empty()) return device;
    const std::size_t colon = port.find(':');
    return colon == std::string::npos || colon == 0 ? std::string() : port.substr(0, colon);
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + Quoted(names[i]);
    return text;
}

}  // namespace

std::optional<std::string> RequestPortFor(const std::string& input, const std::vector<std::string>& outputs,
                                          const DeviceOfPort& deviceOf, std::string& reason) {
    const std::string device = DeviceNamed(input, deviceOf);
    std::vector<std::string> same;
    if (!device.empty())
        for (const std::string& output : outputs)
            if (DeviceNamed(output, deviceOf) == device) same.push_back(output);
    if (same.size() == 1) return same.front();
    const std::string whose = device.empty() ? "the input " + Quoted(input) + " names no device"
                                             : Quoted(device) + ", the device of the input " + Quoted(input) + ",";
    if (same.empty()) {
        reason = device.empty() ? "Which output port the request goes to is not known: " + whose
                                : "The request has no output port to go to: " + whose + " has none";
        reason += outputs.empty() ? "; there are no output ports"
                                  : "; --request-port names one of " + Listed(outputs);
    } else {
        reason = "The request could go to several output ports: " + whose + " has " + Listed(same) +
                 "; --request-port names one";
    }
    return std::nullopt;
}

}  // namespace quorvel::midi
