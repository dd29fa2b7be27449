#pragma once

#include "common/config/ombrel.h"
#include "dispatcher/partnerstart.h"
#include "platform/winmsg/winmsg.h"

#include <QObject>

#include <chrono>
#include <cstdint>

namespace qm::dispatcher {

// The road of poll requests to the scanner "Сканер".
class ScannerLink : public QObject {
    Q_OBJECT

  public:
    ScannerLink(ombrel::Ombrel ini, PartnerStart::Pauses startPauses, std::chrono::milliseconds answerDeadline,
                QObject *parent = nullptr);

    // The scanner's window. When there is none, the scanner is started with
    // [modules] `scanner` and "0" (unless a start is under way or pausing after a
    // failure) and 0 is returned: its window is looked for again later.
    winmsg::Hwnd findOrStart();

    enum class Offer {
        Taken,    // the scanner answered non-zero
        Busy,     // it answered 0: offer the request again later
        NoAnswer, // no answer before the deadline; counts as busy
        Gone      // the window went away
    };
    // WM_POLL_REQUEST with the low and high halves of the word. The scanner answers
    // before it starts work, so the deadline is short; a run of missed deadlines is
    // logged once.
    Offer OfferPollRequest(winmsg::Hwnd scanner, std::uint64_t word);

  private:
    ombrel::Ombrel m_ini;
    PartnerStart m_start;
    std::chrono::milliseconds m_answerDeadline;
    bool m_missedDeadline = false;
};

} // namespace qm::dispatcher
