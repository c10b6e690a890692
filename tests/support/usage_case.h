// SPDX-License-Identifier: MIT
#pragma once
// A command line that quorvel-convert refuses as a usage error: exit 2,
// nothing on stdout, and the message given as the first line on stderr.
// A suite of such lines derives its fixture from UsageRefusal.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quorvel::test {

struct UsageCase {
    const char* name;
    std::string args;
    std::string message;  // the first line on stderr
};

inline void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageRefusal : public ::testing::TestWithParam<UsageCase> {
protected:
    // Run in a folder that holds x.syx, one short dump, for the lines that
    // name a file.
    void ExpectRefusedWithExitTwo() const {
        TempDir dir;
        WriteBytes(dir / "x.syx", Hex("F0 43 10 F7"));
        const CommandResult r = RunCli(GetParam().args, dir.path().string());
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "quorvel-convert: " + GetParam().message + "\n");
        EXPECT_EQ(r.out, "");
    }
};

}  // namespace quorvel::test
