/*
 * Takes automatic report requests from a window message and prints them later, on a timer tick. A
 * message is unpacked, checked by refusalOf and queued in pending_; TimeReportTimer then hands the
 * queue, round by round, to printRound, which works out each date with AutoReportDate and calls
 * the print function given to the constructor. ReportBusy in the viewer state and printing_ keep a
 * tick from starting a second report over a running one. An accepted monthly request can still be
 * dropped at printing, when the day is not the report day.
 */
#include "viewer/reports/autoreports.h"

#include "common/autoreport.h"
#include "common/captions.h"
#include "common/device.h"
#include "common/messages.h"
#include "viewer/core/log.h"
#include "viewer/core/viewerstate.h"

#include <exception>
#include <utility>

namespace qm::viewer {

namespace {

// Why a request is refused; empty when it is taken.
QString refusalOf(const winmsg::Message &message, const AutoReport &report, qsizetype pending)
{
    if (!winmsg::SenderOwnsWindow(message, QString::fromUtf16(Caption::Dispatcher)))
        return QStringLiteral("process %1 does not own the window \"%2\"")
            .arg(message.senderPid)
            .arg(QString::fromUtf16(Caption::Dispatcher));
    // The letter goes through unsigned char so that a byte above 127 is logged as its positive
    // code where char is signed.
    if (!AutoReportRequest::isReportLetter(report.letter))
        return QStringLiteral("no report letter (%1)").arg(static_cast<int>(static_cast<unsigned char>(report.letter)));
    // A run of one digit keeps the pipe key unambiguous: computer 1234 and run 2 make 12342.
    if (report.run < 1 || report.run > 3)
        return QStringLiteral("no run %1").arg(report.run);
    if (report.number < 1 || report.number > static_cast<std::uint32_t>(kMaxSerialNumber))
        return QStringLiteral("no flow computer %1").arg(report.number);
    if (pending >= AutoReports::kQueueSize)
        return QStringLiteral("%1 requests are waiting already").arg(pending);
    return {};
}

} // namespace

// A letter other than '2' takes the daily path, so 1 March gives the last day of February.
// addMonths shortens the day where the month before has fewer: with dayReport 31, a request on 31
// May gives 30 April.
std::optional<QDate> AutoReportDate(char letter, QDate today, int dayReport)
{
    if (letter != '2')
        return today.addDays(-1);
    if (today.day() != dayReport)
        return std::nullopt;
    return today.addMonths(-1);
}

AutoReports::AutoReports(std::function<QDateTime()> now, std::function<int()> dayReport, Print print)
    : now_(std::move(now)), dayReport_(std::move(dayReport)), print_(std::move(print))
{
}

std::int32_t AutoReports::WMAutoReport(const winmsg::Message &message)
{
    const AutoReport report = AutoReportRequest::unpack(message.wParam, message.lParam);
    // The size is taken before the append, so the hundredth waiting request is still accepted and
    // the next one refused.
    const QString refusal = refusalOf(message, report, pending_.size());
    if (!refusal.isEmpty()) {
        qCWarning(lcViewer).noquote() << QStringLiteral("automatic report request (wParam %1, lParam 0x%2) refused: %3")
                                             .arg(message.wParam)
                                             .arg(message.lParam, 8, 16, QLatin1Char('0'))
                                             .arg(refusal);
        return 0;
    }
    // Computer numbers reach 99999999: the key still fits 32 bits.
    pending_.append({static_cast<std::int32_t>(report.number * 10 + static_cast<std::uint32_t>(report.run)),
                     report.letter});
    qCInfo(lcViewer).noquote() << QStringLiteral("automatic report requested: flow computer %1, run %2, letter %3")
                                      .arg(report.number)
                                      .arg(report.run)
                                      .arg(QLatin1Char(report.letter));
    return 1;
}

bool AutoReports::TimeReportTimer(ViewerState &state)
{
    // ReportBusy is false between two entries, so printing_ is what turns away a tick that comes
    // in while a round is still going.
    if (printing_ || state.view.ReportBusy)
        return true;
    printing_ = true;
    while (!pending_.isEmpty())
        printRound(state, std::exchange(pending_, {}));
    printing_ = false;
    return false;
}

void AutoReports::printRound(ViewerState &state, const QList<AutoReportEntry> &entries)
{
    // One date serves the whole round, even when printing runs past midnight.
    const QDate today = now_().date();
    for (const AutoReportEntry &entry : entries) {
        const std::optional<QDate> date = AutoReportDate(entry.letter, today, dayReport_());
        if (!date) {
            qCInfo(lcViewer).noquote() << QStringLiteral("monthly automatic report of pipe %1 dropped: today is not "
                                                         "the report day")
                                              .arg(entry.pipeKey);
            continue;
        }
        state.view.ReportBusy = true;
        try {
            print_({entry, *date});
        } catch (const std::exception &error) {
            // No message box: nobody may be at the screen. The next entries still print.
            qCWarning(lcViewer).noquote()
                << QStringLiteral("automatic report of pipe %1 not printed: %2").arg(entry.pipeKey).arg(QString::fromUtf8(error.what()));
        }
        // Reached after a caught exception too: left true, the flag would make later ticks wait.
        state.view.ReportBusy = false;
    }
}

} // namespace qm::viewer
