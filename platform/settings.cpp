// SPDX-License-Identifier: MIT
#include "platform/settings.h"

#include <utility>

namespace quorvel {
namespace {

const char* FolderKey(FolderSetting which) {
    return which == FolderSetting::Output ? Settings::KeySave : Settings::KeyOpen;
}

}  // namespace

Settings::Settings(std::string path) : ini_(std::move(path)) {}

bool Settings::DonateButtonShown() const { return ini_.ReadBool(SectionDonate, KeyButton, true); }

bool Settings::RunReportShown() const { return ini_.ReadBool(SectionWindow, KeyRunReport, true); }

std::string Settings::Folder(FolderSetting which, const std::string& fallback) const {
    return ini_.ReadString(SectionDirectory, FolderKey(which), fallback);
}

int Settings::ConversionType(int fallback) const {
    return ini_.ReadInteger(SectionDirectory, KeyConversionType, fallback);
}

void Settings::SetFolder(FolderSetting which, const std::string& folder) {
    ini_.WriteString(SectionDirectory, FolderKey(which), folder);
}

void Settings::SetConversionType(int type) { ini_.WriteInteger(SectionDirectory, KeyConversionType, type); }

}  // namespace quorvel
