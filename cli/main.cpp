// quorvel-convert: the batch run of the window, driven by arguments.

#include <csignal>

#include "cli/command_line.h"
#include "cli/standard_streams.h"

int main(int argc, char** argv) {
    // Before anything opens a file, which could otherwise become stderr.
    quorvel::OpenClosedStandardDescriptors();
    // Past the file-size limit a write then fails with EFBIG, which the run
    // reports for that output and goes on, instead of the process dying.
    std::signal(SIGXFSZ, SIG_IGN);
    return quorvel::RunCommandLine(argc, argv);
}
