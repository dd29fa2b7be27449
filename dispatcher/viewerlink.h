#pragma once

#include "dispatcher/partnerstart.h"
#include "platform/winmsg/winmsg.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <cstdint>

namespace qm::dispatcher {

// The road of automatic report requests to the viewer "L ".
class ViewerLink : public QObject {
    Q_OBJECT

  public:
    ViewerLink(PartnerStart::Pauses startPauses, std::chrono::milliseconds answerDeadline, QObject *parent = nullptr);

    // Sends WM_AUTO_REPORT for the report letter of a poll request word: wParam the
    // whole flow-computer number, lParam the request. A missing viewer is started
    // and the request goes once its window has come; requests that find no viewer
    // (it cannot be started, or its window does not come) are dropped and logged,
    // and so is a send without answer.
    void SendAutoReportRequest(std::uint64_t word);

  private:
    void deliver(winmsg::Hwnd viewer, std::uint64_t word);
    void deliverWaiting(winmsg::Hwnd viewer);
    void dropWaiting();

    PartnerStart m_start;
    std::chrono::milliseconds m_answerDeadline;
    QList<std::uint64_t> m_waiting; // while the viewer starts, in the order they came
};

} // namespace qm::dispatcher
