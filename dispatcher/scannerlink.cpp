/*
 * Finds the scanner's window, starts the scanner when there is none, and sends poll requests to
 * that window under a deadline. Starting goes through a program keeper, which calls back into
 * startScanner. The answer to a request is reduced to an Offer value that tells the queue step
 * whether to drop the entry, keep it or stop for now.
 */
#include "dispatcher/scannerlink.h"

#include "common/captions.h"
#include "common/pollrequest.h"
#include "dispatcher/log.h"
#include "platform/process/process.h"

namespace qm::dispatcher {

namespace {
// The scanner's command-line argument: start hidden, with the database adapter.
constexpr char kScannerArgument[] = " 0";
} // namespace

ScannerLink::ScannerLink(ombrel::Ombrel ini, process::ProgramKeeper::Pauses restartPauses,
                         std::chrono::milliseconds answerDeadline, QObject *parent)
    : QObject(parent),
      m_ini(std::move(ini)),
      m_keeper(QStringLiteral("the scanner"), QString::fromUtf16(Caption::Scanner), [this] { return startScanner(); },
               restartPauses, lcDispatcher()),
      m_answerDeadline(answerDeadline)
{
}

bool ScannerLink::keep() { return m_keeper.keep(); }

QString ScannerLink::startCommand() const
{
    // The path is read at each start, and the argument brings its own leading blank as separator.
    return m_ini.modules().read(ombrel::modules::scanner) + QLatin1String(kScannerArgument);
}

pid_t ScannerLink::startScanner() const
{
    const QString command = startCommand();
    const process::Started started = process::startCommandLine(command);
    if (!started) {
        qCWarning(lcDispatcher, "cannot start the scanner \"%s\": %s", qPrintable(command), qPrintable(started.error));
        // Stands for "no process" to the keeper, which gets this value from its start callback.
        return 0;
    }
    qCInfo(lcDispatcher, "started the scanner \"%s\"", qPrintable(command));
    return started.pid;
}

winmsg::Hwnd ScannerLink::findOrStart()
{
    if (const winmsg::Hwnd hwnd = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner)))
        return hwnd;
    // Once kept, the keeper alone starts it, after its pauses.
    if (!m_keeper.isKeeping())
        m_keeper.keep();
    // Also returned right after a start: the window is not waited for here, and a later step finds
    // it once it exists.
    return 0;
}

ScannerLink::Offer ScannerLink::OfferPollRequest(winmsg::Hwnd scanner, std::uint64_t word)
{
    // The 64-bit request word travels as two halves in the two message parameters.
    const winmsg::SendResult sent = winmsg::SendMessage(scanner, WM_POLL_REQUEST, PollRequestWord::low(word),
                                                        PollRequestWord::high(word), m_answerDeadline);
    switch (sent.status) {
    case winmsg::SendStatus::Answered:
        // Any answer, busy included, ends a run of missed deadlines, so the next miss is logged
        // again while repeats within one run stay quiet.
        m_missedDeadline = false;
        return sent.result != 0 ? Offer::Taken : Offer::Busy;
    case winmsg::SendStatus::DeadlinePassed:
        if (!m_missedDeadline)
            qCWarning(lcDispatcher, "the scanner did not answer a poll request within %lld ms; it counts as busy",
                      static_cast<long long>(m_answerDeadline.count()));
        m_missedDeadline = true;
        return Offer::NoAnswer;
    case winmsg::SendStatus::WindowGone:
        break;
    }
    return Offer::Gone;
}

} // namespace qm::dispatcher
