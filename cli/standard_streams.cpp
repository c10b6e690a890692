// SPDX-License-Identifier: MIT
#include "cli/standard_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quorvel {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

DescriptorOutput::~DescriptorOutput() { WriteBuffered(); }

bool DescriptorOutput::WriteBuffered() {
    const char* p = pbase();
    while (p < pptr() && error_ == 0) {
        const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
    }
    // What could not be written is dropped: the failure is what counts.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!WriteBuffered()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int DescriptorOutput::sync() { return WriteBuffered() ? 0 : -1; }

bool DescriptorOutput::Finish(std::string& reason) {
    if (WriteBuffered()) return true;
    reason = std::strerror(error_);
    return false;
}

}  // namespace quorvel
