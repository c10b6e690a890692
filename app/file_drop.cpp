// Files dropped on the main window run the batch exactly as the dialog's
// choice does: ConvertFiles is the part of bOpenFilesClick after its dialog.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

#include "app/Main.h"
#include "app/application.h"
#include "app/qt_text.h"

namespace quorvel {
namespace {

bool OffersUrls(const QDropEvent& event) { return event.mimeData() && event.mimeData()->hasUrls(); }

}  // namespace

void TfMain::RunBatch(const std::function<void()>& run) {
    if (batchRunning_) return;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running{batchRunning_};
    run();
}

void TfMain::FilesDropped(const QList<QUrl>& urls) {
    RunBatch([&] {
        TStringList files;
        for (const QUrl& url : urls) {
            if (!url.isLocalFile()) {
                ShowPlainMessage("Not a local file, not converted : " + FromQt(url.toDisplayString()));
                continue;
            }
            const QString path = url.toLocalFile();
            if (QFileInfo(path).isDir()) {
                ShowPlainMessage("A folder is not converted : " + PathFromQt(path));
                continue;
            }
            files.Add(PathFromQt(path));
        }
        if (files.Count() > 0) ConvertFiles(files);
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
    dropPending_ = true;
    QTimer::singleShot(0, this, [this, urls = event->mimeData()->urls()] {
        dropPending_ = false;
        TApplication::Guard([&] { FilesDropped(urls); });
    });
}

}  // namespace quorvel
