// SPDX-License-Identifier: MIT
#include "app/run_progress.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "app/run_record.h"

namespace quorvel {
namespace {

constexpr int BarSteps = 1000;

}  // namespace

RunProgressWindow::RunProgressWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(RunProgressTitle));
    setModal(false);
    line_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, BarSteps);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    stop_->setDefault(true);
    connect(stop_, &QPushButton::clicked, this, &RunProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

void RunProgressWindow::ShowProgress(const std::string& fileName, std::int64_t done, std::int64_t total) {
    QString text = ToQt(fileName);
    if (total > 0) {
        const int steps = static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * BarSteps);
        bar_->setRange(0, BarSteps);
        bar_->setValue(steps);
        text += QStringLiteral(": %1 %").arg(steps / (BarSteps / 100));
    } else {
        bar_->setRange(0, 0);  // a stream of unknown size: busy
        text += QStringLiteral(": ") + ToQt(SizeText(done)) + QStringLiteral(" read");
    }
    if (stopAsked_) text += QStringLiteral(" — stopping");
    line_->setText(text);
}

void RunProgressWindow::Reset() {
    stopAsked_ = false;
    stop_->setEnabled(true);
}

void RunProgressWindow::reject() {
    stopAsked_ = true;
    stop_->setEnabled(false);
}

void RunProgressWindow::closeEvent(QCloseEvent* event) {
    reject();
    event->ignore();
}

InputOnlyTo::InputOnlyTo(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }

InputOnlyTo::~InputOnlyTo() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputOnlyTo::eventFilter(QObject* watched, QEvent* event) {
    const bool input = event->isInputEvent() || event->type() == QEvent::ContextMenu ||
                       event->type() == QEvent::ShortcutOverride || event->type() == QEvent::Shortcut;
    if (!input) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() != window_;
}

}  // namespace quorvel
