// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <string>

#include "cli/message_text.h"

namespace quorvel {
namespace {

constexpr midi::Duration TerminalInterval = std::chrono::milliseconds(250);
constexpr midi::Duration LogInterval = std::chrono::seconds(5);

}  // namespace

std::string ProgressText(const midi::SendProgress& progress) {
    // Whole seconds, rounded up: "0 s left" only at the end.
    const auto nanos = progress.left.count();
    const auto perSecond = midi::Duration(std::chrono::seconds(1)).count();
    const long long secondsLeft = nanos <= 0 ? 0 : nanos / perSecond + (nanos % perSecond != 0 ? 1 : 0);
    return "sent " + std::to_string(progress.bytesSent) + " of " + std::to_string(progress.bytesTotal) + " bytes, " +
           std::to_string(progress.messagesSent) + " of " + std::to_string(progress.messagesTotal) + " messages, " +
           std::to_string(secondsLeft) + " s left";
}

void ProgressLine::Update(const midi::SendProgress& progress) {
    const midi::Duration now = clock_.Now();
    const bool done = progress.bytesSent == progress.bytesTotal;
    if (shown_ && now - lastShown_ < (terminal_ ? TerminalInterval : LogInterval) && !(done && terminal_)) return;
    shown_ = true;
    lastShown_ = now;
    const std::string text = std::string(MessagePrefix) + ProgressText(progress);
    if (terminal_) {
        // Blanks cover what is left of a longer line before.
        err_ << '\r' << text << std::string(lastLength_ > text.size() ? lastLength_ - text.size() : 0, ' ');
        lastLength_ = text.size();
    } else {
        err_ << text << '\n';
    }
    err_.flush();
}

void ProgressLine::End() {
    if (terminal_ && shown_) err_ << '\n';
    err_.flush();
    shown_ = false;
    lastLength_ = 0;
}

}  // namespace quorvel
