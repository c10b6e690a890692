// Files dropped on the main window run the batch exactly as the dialog's
// choice does: ConvertFiles is the part of bOpenFilesClick after its dialog.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <sys/stat.h>

#include "app/Main.h"
#include "app/application.h"
#include "app/check_window.h"
#include "app/qt_text.h"

namespace quorvel {
namespace {

bool OffersUrls(const QDropEvent& event) { return event.mimeData() && event.mimeData()->hasUrls(); }

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void TfMain::FilesDropped(const QList<QUrl>& urls) {
    RunBatch([&] {
        // Files run in batches between the skipped items, so that each
        // message comes at its place; a file that cannot be read ends it all.
        TStringList files;
        const auto convertSoFar = [&] {
            const bool goOn = files.Count() == 0 || ConvertFiles(files);
            files.Clear();
            return goOn;
        };
        for (const QUrl& url : urls) {
            std::string skipped;
            if (!url.isLocalFile()) {
                skipped = "Not a local file, not converted : " + FromQt(url.toDisplayString());
            } else {
                const std::string path = LocalFilePath(url);
                if (!IsFolder(path)) {
                    files.Add(path);
                    continue;
                }
                skipped = "A folder is not converted : " + path;
            }
            if (!convertSoFar()) return;
            ShowPlainMessage(skipped);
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
