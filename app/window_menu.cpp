// SPDX-License-Identifier: MIT
// What the window offers beyond the stored one, reached without moving a
// stored control: a context menu on the window's background, and the same
// entries as shortcuts of the window.

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "app/Main.h"
#include "app/application.h"
#include "app/check_window.h"
#include "app/help_window.h"
#include "app/port_dialogs.h"

namespace quorvel {

void TfMain::CreateMenu() {
    const auto add = [this](const char* text, const QKeySequence& keys, std::function<void()> handler) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { TApplication::Guard(handler); });
        addAction(action);
        menuActions_.append(action);
    };
    add("Check files…", QKeySequence(Qt::CTRL | Qt::Key_K), [this] { ShowCheckWindow(this, {}); });
    add("Send to a synthesizer…", QKeySequence(Qt::CTRL | Qt::Key_M), [this] { ShowSendDialog(this, {}); });
    add("Receive from a synthesizer…", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ShowReceiveDialog(this); });
    add("Last run's report", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { ShowLastRunReport(); });
    add("Help", QKeySequence(Qt::Key_F1), [this] { ShowHelp(this); });
    add("About Quorvel", QKeySequence(), [this] { ShowAbout(this); });
}

// The stored controls have no menus of their own but the folder boxes' edit
// menu, so a right click on any other place of the window lands here.
void TfMain::contextMenuEvent(QContextMenuEvent* event) {
    if (BatchRunning()) return;
    QMenu menu(this);
    for (int i = 0; i < menuActions_.size(); ++i) {
        if (i == 3 || i == 4) menu.addSeparator();
        menu.addAction(menuActions_[i]);
    }
    menu.exec(event->globalPos());
}

}  // namespace quorvel
