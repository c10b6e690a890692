// SPDX-License-Identifier: MIT
#include "platform/temporary_file.h"

#include <io.h>
#include <windows.h>

#include <atomic>

#include "platform/signal_cleanup.h"
#include "platform/windows_text.h"

namespace quorvel {
namespace {

constexpr int NameAttempts = 100;

std::string HiddenNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + ".quorvel-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".tmp";
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// While the file is written, the system deletes it as soon as its handle
// closes, however the process ends: a crash or a killed process leaves
// nothing behind.
bool DeleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool SetAttributes(HANDLE file, DWORD attributes) {
    FILE_BASIC_INFO basic{};  // zero times are left as they are
    basic.FileAttributes = attributes;
    return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != 0;
}

}  // namespace

int TemporaryFile::Create(const std::string& folder, mode_t) {
    Discard();
    folder_ = folder;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        name_ = HiddenNameIn(folder);
        // Where the system cannot delete it on close, Ctrl-C still does.
        slot_ = RemoveOnSignal(name_);
        // No other program may open it while it is made.
        const HANDLE file = ::CreateFileW(SystemPath(name_).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DeleteOnClose(file, true);
            fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
            if (fd_ >= 0) return 0;
            ::CloseHandle(file);
            Discard();
            return ERROR_TOO_MANY_OPEN_FILES;
        }
        const DWORD err = ::GetLastError();
        ForgetOnSignal(slot_);
        slot_ = -1;
        name_.clear();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return static_cast<int>(err);
    }
    return ERROR_FILE_EXISTS;
}

int TemporaryFile::Publish(const std::string& target) {
    const HANDLE file = HandleOf(fd_);
    DWORD err = 0;
    if (!SetAttributes(file, FILE_ATTRIBUTE_NORMAL) || !DeleteOnClose(file, false)) err = ::GetLastError();
    if (::_close(fd_) != 0 && !err) err = ERROR_WRITE_FAULT;
    fd_ = -1;
    if (!err) {
        const std::wstring from = SystemPath(name_);
        const std::wstring to = SystemPath(target);
        // ReplaceFileW keeps what the old file had of its own (attributes,
        // permissions, its creation time); a new name is a plain move.
        const DWORD present = ::GetFileAttributesW(to.c_str());
        const bool replaced = present != INVALID_FILE_ATTRIBUTES &&
                              ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                             nullptr, nullptr) != 0;
        if (!replaced &&
            ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
            err = ::GetLastError();
    }
    if (!err) {
        ForgetOnSignal(slot_);
        slot_ = -1;
        name_.clear();
        return 0;
    }
    Discard();
    return static_cast<int>(err);
}

void TemporaryFile::Discard() {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
    if (Named()) ::DeleteFileW(SystemPath(name_).c_str());
    ForgetOnSignal(slot_);
    slot_ = -1;
    name_.clear();
}

}  // namespace quorvel
