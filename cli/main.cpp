// quorvel-convert: the batch run of the window, driven by arguments.

#include "cli/command_line.h"
#include "cli/standard_streams.h"

int main(int argc, char** argv) {
    // Before anything opens a file, which could otherwise become stderr.
    quorvel::OpenClosedStandardDescriptors();
    return quorvel::RunCommandLine(argc, argv);
}
