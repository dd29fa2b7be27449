#pragma once

#include "common/config/ombrel.h"

#include <QObject>
#include <QString>

#include <chrono>

// Starting the network server when some flow computer calls in over IP.
namespace qm::adapter {

// True when a flow-computer section of ombrel.ini, walked in file order, has
// IPServ = 1 in the section "qor<its number>".
bool anyComputerCallsIn(const ombrel::Ombrel &ini);

// The network server's command line: [modules] halvorn, else "Halvorn".
QString networkServerCommand(const ombrel::Ombrel &ini);

// Starts the network server minimised when a flow computer calls in and no window
// "HALVORN" exists, and watches for its window without holding up the event loop.
// A start that fails, or a window that does not appear in time, is logged; the
// adapter works on without the server.
class NetworkServerStart : public QObject {
    Q_OBJECT

  public:
    explicit NetworkServerStart(std::chrono::milliseconds windowDeadline, QObject *parent = nullptr);

    // True when it started the server (its window may still be on its way).
    bool startIfNeeded(const ombrel::Ombrel &ini);
    // Starts the server minimised when its window is missing and no start of it is
    // on its way; true when a start is on its way, which ends in windowFound() or
    // failed().
    bool start(const ombrel::Ombrel &ini);

  signals:
    void windowFound();
    void failed(const QString &reason);

  private:
    void fail(const QString &reason);

    std::chrono::milliseconds windowDeadline_;
    bool starting_ = false;
};

} // namespace qm::adapter
