// SPDX-License-Identifier: MIT
#pragma once
// The check's JSON document: an array with an object per file, the same
// whichever front end writes it.

#include <memory>
#include <string>

#include "check/check_file.h"

namespace quorvel {

class CheckJsonDocument {
public:
    CheckJsonDocument();
    ~CheckJsonDocument();
    CheckJsonDocument(const CheckJsonDocument&) = delete;
    CheckJsonDocument& operator=(const CheckJsonDocument&) = delete;

    // name is the file as the user gave it.
    void Add(const std::string& name, const CheckReport& report);
    void AddNotRead(const std::string& name, const std::string& error);
    void Add(const std::string& name, const FileCheck& check);

    // The whole document, ending in a newline.
    std::string Text() const;

private:
    struct Files;
    std::unique_ptr<Files> files_;
};

}  // namespace quorvel
