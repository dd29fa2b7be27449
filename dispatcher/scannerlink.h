#pragma once

#include "common/config/ombrel.h"
#include "platform/process/programkeeper.h"
#include "platform/winmsg/winmsg.h"

#include <QObject>

#include <chrono>
#include <cstdint>

namespace qm::dispatcher {

// The road of poll requests to the scanner "Сканер", and the scanner kept running
// (process::ProgramKeeper): the dispatcher runs at every site, so a scanner that
// ends, however, is started again with [modules] `scanner` and "0", and the
// scanner brings the adapter back and with it the network road.
class ScannerLink : public QObject {
    Q_OBJECT

  public:
    ScannerLink(ombrel::Ombrel ini, process::ProgramKeeper::Pauses restartPauses,
                std::chrono::milliseconds answerDeadline, QObject *parent = nullptr);

    // Keeps the scanner from now on: watches the one that runs or starts it. False
    // when it cannot be started now; it is tried again after a pause.
    bool keep();
    // Before the scanner is told to close: one that ends stays ended.
    void stopKeeping() { m_keeper.stop(); }
    // The command line the scanner is started with.
    QString startCommand() const;

    // The scanner's window. When there is none, 0, and the scanner is kept from now
    // on unless it is already: its window is looked for again later.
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
    pid_t startScanner() const;

    ombrel::Ombrel m_ini;
    process::ProgramKeeper m_keeper;
    std::chrono::milliseconds m_answerDeadline;
    bool m_missedDeadline = false;
};

} // namespace qm::dispatcher
