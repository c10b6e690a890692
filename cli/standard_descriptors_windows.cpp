// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/standard_streams.h"

namespace quorvel {

void OpenClosedStandardDescriptors() {
    for (const int fd : {0, 1, 2}) {
        // A program started without a console, or with a stream closed, has
        // no valid handle there.
        const intptr_t handle = ::_get_osfhandle(fd);
        if (handle != -1 && handle != -2) continue;
        const int opened = ::_wopen(L"NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::_dup2(opened, fd);
            ::_close(opened);
        }
    }
}

void PrepareStandardStreams() {
    OpenClosedStandardDescriptors();
    for (const int fd : {0, 1, 2}) ::_setmode(fd, _O_BINARY);
    // A failure is reported by the program itself, never in a dialog box
    // that waits for someone to close it.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

}  // namespace quorvel
