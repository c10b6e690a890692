// SPDX-License-Identifier: MIT
#include "app/port_dialogs.h"

#include "app/receive_dialog.h"
#include "app/send_dialog.h"

namespace quorvel {

void ShowSendDialog(QWidget* parent, const std::vector<std::string>& files) {
    auto* dialog = new SendDialog(parent, files);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void ShowReceiveDialog(QWidget* parent) {
    auto* dialog = new ReceiveDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

}  // namespace quorvel
