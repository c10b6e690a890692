// SPDX-License-Identifier: MIT
#pragma once
// The row of a port dialog that chooses the port: the MIDI system, its ports
// of one direction, listed when the row shows and again on Refresh.

#include <QWidget>

#include <string>

#include "midi/port_system.h"

class QComboBox;
class QPushButton;

namespace quorvel {

class PortRunner;

class PortPicker : public QWidget {
    Q_OBJECT
public:
    enum class Direction { Inputs, Outputs };
    PortPicker(Direction direction, QWidget* parent);

    // Lists the ports again, off the window's thread (once the list under
    // way is done, when there is one); the one chosen stays chosen while it
    // is there.
    void Refresh();
    // Empty: the first system that works.
    std::string MidiApi() const;
    // The chosen port's name with its bytes as the system gave them; empty
    // when there is none.
    std::string Port() const;
    // Every port of the last list, both directions.
    const midi::PortNames& Listed() const { return listed_; }
    bool Listing() const;

    QComboBox* systems;
    QComboBox* ports;
    QPushButton* refresh;

signals:
    // A list came, or a reason why none did (a message of the engine).
    void ListedAgain();
    void Message(const QString& text);

private:
    void Fill(const midi::PortNames& listed);

    Direction direction_;
    PortRunner* runner_;
    midi::PortNames listed_;
    bool again_ = false;
};

}  // namespace quorvel
