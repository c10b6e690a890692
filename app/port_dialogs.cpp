#include "app/port_dialogs.h"

#include <QDialog>

namespace quorvel {
namespace {

void ShowTitled(QWidget* parent, const char* title) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->show();
}

}  // namespace

void ShowSendDialog(QWidget* parent, const std::vector<std::string>& /*files*/) { ShowTitled(parent, SendDialogTitle); }

void ShowReceiveDialog(QWidget* parent) { ShowTitled(parent, ReceiveDialogTitle); }

}  // namespace quorvel
