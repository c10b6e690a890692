// SPDX-License-Identifier: MIT
#include "app/port_worker.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>

#include "app/qt_text.h"
#include "midi/clock.h"
#include "platform/exceptions.h"

namespace quorvel {

// Lives on the runner's thread; its signals reach the window queued.
class PortWorker : public QObject, public PortRunHost {
    Q_OBJECT
public:
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> received{0};

    void Report(const std::string& text, const std::vector<std::string>& /*names*/) override {
        emit Message(ToQt(text));
    }
    const std::atomic<bool>* StopFlag() override { return &stop; }
    std::string StoppedBy() const override { return "Stopped"; }
    void SendBegins(midi::Duration /*planned*/) override { lastShown_ = Duration::min(); }
    void SendProgress(const midi::SendProgress& p) override {
        // A send calls this after every slice of bytes: the window needs a
        // few a second, and the last.
        const midi::Duration now = clock_.Now();
        if (p.bytesSent < p.bytesTotal && lastShown_ != Duration::min() && now - lastShown_ < ShownEvery) return;
        lastShown_ = now;
        emit Progress(p.bytesSent, p.bytesTotal,
                      std::chrono::duration_cast<std::chrono::milliseconds>(p.left).count());
    }
    void BytesArrived(std::size_t count) override { received += static_cast<std::int64_t>(count); }

signals:
    void Message(const QString& text);
    void Progress(qint64 bytesSent, qint64 bytesTotal, qint64 msLeft);
    void Finished(bool ok);

private:
    using Duration = midi::Duration;
    static constexpr Duration ShownEvery = std::chrono::milliseconds(100);
    midi::SteadyClock clock_;
    Duration lastShown_ = Duration::min();
};

namespace {

// Runs a step of the engine on the worker's thread: an exception ends the
// run with its message, as the command line's top level shows it, and never
// leaves the thread.
template <typename Step>
void Guarded(PortWorker* worker, const Step& step) {
    bool ok = false;
    try {
        ok = step();
    } catch (...) {
        worker->Report(CurrentExceptionMessage(), {});
    }
    emit worker->Finished(ok);
}

}  // namespace

PortRunner::PortRunner(QObject* parent) : QObject(parent), thread_(new QThread(this)), worker_(new PortWorker) {
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &PortWorker::Message, this, &PortRunner::Message);
    connect(worker_, &PortWorker::Progress, this, &PortRunner::Progress);
    connect(worker_, &PortWorker::Finished, this, [this](bool ok) {
        Done();
        emit Finished(ok);
    });
    thread_->start();
}

PortRunner::~PortRunner() {
    worker_->stop = true;
    thread_->quit();
    thread_->wait();
}

void PortRunner::Start() {
    busy_ = true;
    worker_->stop = false;
    worker_->received = 0;
}

void PortRunner::Done() { busy_ = false; }

void PortRunner::Stop() { worker_->stop = true; }

std::int64_t PortRunner::BytesReceived() const { return worker_->received; }

void PortRunner::ListPorts(const std::string& midiApi) {
    Start();
    PortWorker* worker = worker_;
    QMetaObject::invokeMethod(worker_, [this, worker, midiApi] { Guarded(worker, [&] {
        PortSettings settings;
        settings.midiApi = midiApi;
        midi::PortNames ports;
        std::string systemName;
        const bool ok = ListPortsWith(settings, *worker, ports, systemName);
        // Queued to the runner's thread before Finished, so that the list is
        // there when the run is over.
        QMetaObject::invokeMethod(this, [this, ports, name = ToQt(systemName)] {
            emit PortsListed(ports, name);
        }, Qt::QueuedConnection);
        return ok;
    }); }, Qt::QueuedConnection);
}

void PortRunner::Send(const PortSettings& settings, const std::string& port, const std::vector<std::string>& files) {
    Start();
    PortWorker* worker = worker_;
    QMetaObject::invokeMethod(worker_, [worker, settings, port, files] {
        Guarded(worker, [&] { return SendFiles(settings, port, files, *worker); });
    }, Qt::QueuedConnection);
}

void PortRunner::Receive(const PortSettings& settings, const std::string& port, const std::string& file,
                         const std::optional<std::string>& request, const std::optional<std::string>& requestPort) {
    Start();
    PortWorker* worker = worker_;
    QMetaObject::invokeMethod(worker_, [worker, settings, port, file, request, requestPort] {
        Guarded(worker, [&] { return ReceiveFile(settings, port, file, request, requestPort, *worker); });
    }, Qt::QueuedConnection);
}

}  // namespace quorvel

#include "port_worker.moc"
