// SPDX-License-Identifier: MIT
// Files dropped on the main window run the batch exactly as the dialog's
// choice does: ConvertFiles is the part of bOpenFilesClick after its dialog.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/Main.h"
#include "app/application.h"
#include "app/check_window.h"
#include "app/qt_text.h"
#include "convert/folder_walk.h"

namespace quorvel {
namespace {

bool OffersUrls(const QDropEvent& event) { return event.mimeData() && event.mimeData()->hasUrls(); }

// One dropped item, in the order dropped: a file, a folder's files under
// their relative folders, or what cannot be converted, with its message.
struct DropItem {
    std::string file;
    std::vector<WalkedFile> walked;
    bool folder = false;
    std::string skipped;
};

std::string CountText(std::size_t n) { return n == 1 ? "1 file" : std::to_string(n) + " files"; }

}  // namespace

bool TfMain::ConvertFilesInto(const TStringList& files, const std::string& relativeFolder) {
    if (relativeFolder.empty()) return ConvertFiles(files);
    const std::filesystem::path folder = std::filesystem::path(eOutDir->Text()) / relativeFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        ShowPlainMessage("Cannot create the folder " + folder.string() + " (" + error.message() + "), not converted : " +
                         CountText(static_cast<std::size_t>(files.Count())));
        return true;
    }
    dropOutputFolder_ = folder.string();
    struct Restore {
        std::optional<std::string>& folder;
        ~Restore() { folder.reset(); }
    } const restore{dropOutputFolder_};
    return ConvertFiles(files);
}

void TfMain::FilesDropped(const QList<QUrl>& urls) {
    RunBatch([&] {
        const ConversionTypeRow* type = FindConversionType(ConversionTypeIndex());
        FolderWalkOptions walkOptions;
        if (type)
            walkOptions.accept = ExtensionIs(type->defaultExt);
        else
            walkOptions.accept = [](std::string_view name) {
                const auto dot = name.rfind('.');
                return dot != std::string_view::npos && SourceFormOfExtension(name.substr(dot)).has_value();
            };
        std::vector<DropItem> items;
        std::size_t inFolders = 0;
        std::vector<std::string> walkProblems;
        for (const QUrl& url : urls) {
            DropItem item;
            if (!url.isLocalFile()) {
                item.skipped = "Not a local file, not converted : " + FromQt(url.toDisplayString());
            } else if (const std::string path = LocalFilePath(url); IsFolderPath(path)) {
                FolderWalk walk = WalkFolder(path, walkOptions);
                item.folder = true;
                item.walked = std::move(walk.files);
                inFolders += item.walked.size();
                for (std::string& problem : walk.problems) walkProblems.push_back(std::move(problem));
                if (item.walked.empty()) item.skipped = "No file to convert in the folder : " + path;
            } else {
                item.file = path;
            }
            items.push_back(std::move(item));
        }
        const auto folders = std::count_if(items.begin(), items.end(), [](const DropItem& i) { return i.folder; });
        if (folders > 0 && inFolders > 0) {
            const std::string dropped =
                folders == 1 ? "the dropped folder" : "the " + std::to_string(folders) + " dropped folders";
            const std::string question = "Convert " + CountText(inFolders) + " from " + dropped +
                                         " into the same folders under " + eOutDir->Text() + "?";
            if (!services_.confirm || !services_.confirm(this, question)) return;
        }
        for (const std::string& problem : walkProblems) ShowPlainMessage(problem);

        // Files run in batches between the skipped items and the folders,
        // so that each message comes at its place; a file that cannot be
        // read ends it all.
        TStringList files;
        const auto convertSoFar = [&] {
            const bool goOn = files.Count() == 0 || ConvertFiles(files);
            files.Clear();
            return goOn;
        };
        // Whatever ends the run at a file, the items not yet handed to it
        // are named in its report.
        qsizetype restFrom = urls.size();
        struct NameRest {
            TfMain& window;
            const QList<QUrl>& urls;
            const qsizetype& from;
            ~NameRest() {
                std::vector<std::string> rest;
                for (qsizetype i = from; i < urls.size(); ++i)
                    rest.push_back(urls[i].isLocalFile() ? LocalFilePath(urls[i]) : FromQt(urls[i].toDisplayString()));
                window.lastRun_.NotReached(rest);
            }
        } const nameRest{*this, urls, restFrom};
        for (std::size_t at = 0; at < items.size(); ++at) {
            const DropItem& item = items[at];
            if (!item.file.empty()) {
                files.Add(item.file);
                continue;
            }
            restFrom = static_cast<qsizetype>(at);
            if (!convertSoFar()) return;
            restFrom = urls.size();
            if (!item.skipped.empty()) {
                ShowPlainMessage(item.skipped);
                continue;
            }
            // The walk gives each relative folder's files together.
            for (std::size_t i = 0; i < item.walked.size();) {
                const std::string& relative = item.walked[i].relativeFolder;
                TStringList group;
                for (; i < item.walked.size() && item.walked[i].relativeFolder == relative; ++i)
                    group.Add(item.walked[i].path);
                if (!ConvertFilesInto(group, relative)) {
                    restFrom = static_cast<qsizetype>(at) + 1;
                    return;
                }
            }
        }
        convertSoFar();
    });
}

// The window's own input waits while a batch runs, but a drop can arrive
// from inside one of its message boxes: it is refused there, and so is a
// second drop before the first one's batch has started.
bool TfMain::TakesDrop(const QDropEvent& event) const {
    return !batchRunning_ && !dropPending_ && OffersUrls(event);
}

void TfMain::dragEnterEvent(QDragEnterEvent* event) {
    if (TakesDrop(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfMain::dragMoveEvent(QDragMoveEvent* event) {
    if (TakesDrop(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The batch starts once the drop is done: the file manager that sent the
// files should not wait on the run and its message boxes.
void TfMain::dropEvent(QDropEvent* event) {
    if (!TakesDrop(*event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Ctrl held while dropping: the files are checked, not converted.
    if (event->modifiers() & Qt::ControlModifier) {
        std::vector<std::string> files;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) files.push_back(LocalFilePath(url));
        ShowCheckWindow(this, files);
        return;
    }
    dropPending_ = true;
    QTimer::singleShot(0, this, [this, urls = event->mimeData()->urls()] {
        dropPending_ = false;
        TApplication::Guard([&] { FilesDropped(urls); });
    });
}

}  // namespace quorvel
