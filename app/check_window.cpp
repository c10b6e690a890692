#include "app/check_window.h"

#include <QDialog>

namespace quorvel {

void ShowCheckWindow(QWidget* parent, const std::vector<std::string>& /*files*/) {
    auto* window = new QDialog(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(CheckWindowTitle);
    window->show();
}

}  // namespace quorvel
