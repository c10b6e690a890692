// SPDX-License-Identifier: MIT
#pragma once
// The port engine off the window's thread: sends, recordings and port lists
// run on a thread of their own and tell the window what happens through
// queued signals, so that the window stays responsive while a cable's pace
// takes minutes.

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "portrun/port_run.h"

class QThread;

namespace quorvel {

class PortWorker;

class PortRunner : public QObject {
    Q_OBJECT
public:
    explicit PortRunner(QObject* parent = nullptr);
    // Waits for the thread, which a dialog leaves only once its run is over.
    ~PortRunner() override;

    // Each starts on the thread and returns at once; one at a time.
    void ListPorts(const std::string& midiApi);
    void Send(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files);
    void Receive(const PortSettings& settings, const std::string& port, const std::string& file,
                 const std::optional<std::string>& request, const std::optional<std::string>& requestPort);

    // Asks the run to end where it can: after the message being sent, or
    // with what a recording holds so far.
    void Stop();
    bool Busy() const { return busy_; }
    // The bytes the recording under way has received so far.
    std::int64_t BytesReceived() const;

signals:
    // Emitted on the window's thread, just before the Finished of the listing.
    void PortsListed(const midi::PortNames& ports, const QString& systemName);
    // A message of the run, as the command line prints it (without its prefix).
    void Message(const QString& text);
    void Progress(qint64 bytesSent, qint64 bytesTotal, qint64 msLeft);
    void Finished(bool ok);

private:
    void Start();
    void Done();

    QThread* thread_;
    PortWorker* worker_;
    bool busy_ = false;
};

}  // namespace quorvel
