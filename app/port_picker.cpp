// SPDX-License-Identifier: MIT
#include "app/port_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/port_worker.h"
#include "app/qt_text.h"

namespace quorvel {

PortPicker::PortPicker(Direction direction, QWidget* parent)
    : QWidget(parent),
      systems(new QComboBox(this)),
      ports(new QComboBox(this)),
      refresh(new QPushButton("&Refresh", this)),
      direction_(direction),
      runner_(new PortRunner(this)) {
    systems->setObjectName("midiSystem");
    ports->setObjectName("port");
    refresh->setObjectName("refresh");
    systems->addItem("Automatic", QByteArray());
    for (const std::string& name : midi::MidiSystemNames())
        systems->addItem(ToQt(name), QByteArray::fromStdString(name));
    systems->setToolTip("The MIDI system whose ports are listed; Automatic takes the first that works");
    ports->setMinimumContentsLength(28);
    ports->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ports, 1);
    row->addWidget(systems);
    row->addWidget(refresh);
    // The label "Port:" beside the row leads to the list of ports.
    setFocusProxy(ports);
    connect(refresh, &QPushButton::clicked, this, &PortPicker::Refresh);
    connect(systems, &QComboBox::currentIndexChanged, this, &PortPicker::Refresh);
    connect(runner_, &PortRunner::PortsListed, this,
            [this](const midi::PortNames& listed, const QString&) { Fill(listed); });
    connect(runner_, &PortRunner::Message, this, &PortPicker::Message);
    connect(runner_, &PortRunner::Finished, this, [this](bool ok) {
        if (!ok) Fill({});
        // A system chosen while the list was being made is listed now.
        if (again_) {
            again_ = false;
            Refresh();
            return;
        }
        refresh->setEnabled(true);
        emit ListedAgain();
    });
    Refresh();
}

void PortPicker::Refresh() {
    if (runner_->Busy()) {
        again_ = true;
        return;
    }
    refresh->setEnabled(false);
    runner_->ListPorts(MidiApi());
}

bool PortPicker::Listing() const { return runner_->Busy(); }

std::string PortPicker::MidiApi() const { return systems->currentData().toByteArray().toStdString(); }

std::string PortPicker::Port() const { return ports->currentData().toByteArray().toStdString(); }

void PortPicker::Fill(const midi::PortNames& listed) {
    const std::string chosen = Port();
    listed_ = listed;
    ports->clear();
    for (const std::string& name : direction_ == Direction::Inputs ? listed.inputs : listed.outputs)
        ports->addItem(ToQt(name), QByteArray::fromStdString(name));
    const int again = ports->findData(QByteArray::fromStdString(chosen));
    if (again >= 0) ports->setCurrentIndex(again);
    ports->setPlaceholderText(ports->count() == 0 ? "No port" : QString());
}

}  // namespace quorvel
