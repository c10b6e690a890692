// SPDX-License-Identifier: MIT
#pragma once
// The open-file dialog object that the batch run configures and runs. Each
// front end derives its own: the window shows a real dialog, the command line
// answers with the files named on it, tests answer with a script.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/string_list.h"

namespace quorvel {

enum class TOpenOption : std::uint32_t {
    ofAllowMultiSelect = 1u << 0,
    ofFileMustExist = 1u << 1,
};

// A set of TOpenOption values.
class TOpenOptions {
public:
    TOpenOptions() = default;
    TOpenOptions(std::initializer_list<TOpenOption> options) {
        for (TOpenOption o : options) bits_ |= static_cast<std::uint32_t>(o);
    }
    bool Contains(TOpenOption o) const { return (bits_ & static_cast<std::uint32_t>(o)) != 0; }
    bool operator==(const TOpenOptions&) const = default;

private:
    std::uint32_t bits_ = 0;
};

class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;

    std::string InitialDir;
    // Stored form "Description|*.EXT"; patterns match without regard to case.
    std::string Filter;
    std::string DefaultExt;
    // Preset text of the file-name box.
    std::string FileName;
    TOpenOptions Options;
    // Full paths of the chosen files, in the order the dialog lists them.
    TStringList Files;

    // Shows the dialog; true when the user chose at least one file.
    virtual bool Execute() = 0;
};

}  // namespace quorvel
