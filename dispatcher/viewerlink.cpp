/*
 * Passes report requests to the viewer window, or keeps them while the viewer is being started. A
 * request goes straight out when the window is there; otherwise it joins m_waiting, and the
 * signals of m_start later lead to deliverWaiting() or dropWaiting(), which empty the list.
 */
#include "dispatcher/viewerlink.h"

#include "common/autoreport.h"
#include "common/captions.h"
#include "dispatcher/log.h"

namespace qm::dispatcher {

ViewerLink::ViewerLink(PartnerStart::Pauses startPauses, std::chrono::milliseconds answerDeadline, QObject *parent)
    : QObject(parent), m_start(QString::fromUtf16(Caption::Viewer), startPauses), m_answerDeadline(answerDeadline)
{
    connect(&m_start, &PartnerStart::windowFound, this, &ViewerLink::deliverWaiting);
    connect(&m_start, &PartnerStart::windowMissing, this, &ViewerLink::dropWaiting);
}

void ViewerLink::SendAutoReportRequest(std::uint64_t word)
{
    // Behind the ones that wait for the viewer's start or are being delivered.
    if (m_start.isStarting() || !m_waiting.isEmpty()) {
        m_waiting.append(word);
        return;
    }
    // Looked up at the time of the request, so a viewer that was closed since the last one is
    // started again.
    if (const winmsg::Hwnd viewer = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Viewer))) {
        deliver(viewer, word);
        return;
    }
    // Queued before start() is called, so that dropWaiting() logs and clears this request too when
    // the start fails.
    m_waiting.append(word);
    if (!m_start.start(QString::fromLatin1(Program::Viewer)))
        dropWaiting();
}

void ViewerLink::deliver(winmsg::Hwnd viewer, std::uint64_t word)
{
    const AutoReportRequest::Message message = AutoReportRequest::fromWord(word);
    const winmsg::SendResult sent =
        winmsg::SendMessage(viewer, WM_AUTO_REPORT, message.wParam, message.lParam, m_answerDeadline);
    // An unanswered send is logged and not repeated; the requests behind it still go out.
    if (!sent.answered())
        qCWarning(lcDispatcher, "the viewer did not take the report request of flow computer %u: %s", message.wParam,
                  sent.status == winmsg::SendStatus::DeadlinePassed ? "no answer in time" : "its window went away");
}

void ViewerLink::deliverWaiting(winmsg::Hwnd viewer)
{
    // A send may let in messages that add requests: take them all in their turn.
    while (!m_waiting.isEmpty())
        deliver(viewer, m_waiting.takeFirst());
}

void ViewerLink::dropWaiting()
{
    for (const std::uint64_t word : std::as_const(m_waiting))
        qCWarning(lcDispatcher, "report request of flow computer %u dropped: no viewer",
                  AutoReportRequest::fromWord(word).wParam);
    m_waiting.clear();
}

} // namespace qm::dispatcher
