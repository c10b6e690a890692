// SPDX-License-Identifier: MIT
#include "tests/support/fake_host.h"

namespace quorvel::test {

bool ScriptedDialog::Execute() {
    ++executed;
    Files.Clear();
    for (const std::string& path : choice) Files.Add(path);
    return !choice.empty();
}

std::vector<std::string> FakeHost::Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& e : events)
        if (e.rfind("caption: ", 0) != 0) boxes.push_back(e);
    return boxes;
}

FakeRun::FakeRun(int type) {
    host.type = type;
    if (const ConversionTypeRow* row = FindConversionType(type)) job.BaseCaption = std::string(row->caption);
}

}  // namespace quorvel::test
