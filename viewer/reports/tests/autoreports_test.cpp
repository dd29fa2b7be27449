// The automatic report requests of the dispatcher through the real message layer:
// what is queued under which pipe key, what is refused, and how the one-second
// timer works the queue off with an injected clock and a printer that keeps each job.
#include "common/autoreport.h"
#include "common/captions.h"
#include "common/messages.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"
#include "testsupport/logcapture.h"
#include "viewer/core/log.h"
#include "viewer/core/viewerstate.h"
#include "viewer/reports/autoreports.h"

#include <memory>

namespace qm::viewer::test {
namespace {

using qm::test::LogCapture;

// Day of the month handed to AutoReports as the report day. The fixture's clock starts on this
// day, so letter 2 requests are due unless a test moves the date.
constexpr int kDayReport = 5;

// lParam as the dispatcher lays it out, for requests that pack() will not make.
std::uint32_t packedByHand(std::uint32_t number, std::uint32_t run, char letter)
{
    // From the top: 11 bits of number, 2 bits of run, 8 bits of letter, then bit 10 set. For (7,
    // 1, '1') that is 7 << 21 | 1 << 19 | 49 << 11 | 1024 = 15305728. The letter goes through
    // unsigned char so that a negative char cannot spread its sign bits over the run and number.
    return (number & 0x7FF) << 21 | (run & 3) << 19 | static_cast<std::uint32_t>(static_cast<unsigned char>(letter)) << 11 |
           1u << 10;
}

class AutomaticReports : public winmsg::test::MessagesTest {
  protected:
    void SetUp() override
    {
        MessagesTest::SetUp();
        // The dispatcher's window has to exist before a request is sent: requests are refused once
        // it is gone.
        dispatcher = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::DispatcherClass),
                                                      QString::fromUtf16(Caption::Dispatcher));
        viewer = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::ViewerClass),
                                                  QString::fromUtf16(Caption::Viewer));
        // The handler's return value becomes the answer that send() reads back: 1 for a queued
        // request, 0 for a refused one.
        viewer->setHandler([this](const winmsg::Message &message) { return reports.WMAutoReport(message); });
    }

    // Sends the request to the viewer's window; the answer.
    std::int32_t send(std::uint32_t wParam, std::uint32_t lParam) const
    {
        // Delivery is checked apart from the answer, because a refusal is itself an answer of 0
        // and must not be mistaken for a message that never arrived.
        const winmsg::SendResult sent = winmsg::SendMessage(viewer->hwnd(), WM_AUTO_REPORT, wParam, lParam);
        EXPECT_EQ(sent.status, winmsg::SendStatus::Answered);
        return sent.result;
    }
    std::int32_t send(const AutoReport &report) const
    {
        // A report that pack() declines yields -1, which is neither acceptance nor refusal, so the
        // caller's comparison fails as well.
        const std::optional<AutoReportRequest::Message> message = AutoReportRequest::pack(report);
        EXPECT_TRUE(message) << report.number;
        return message ? send(message->wParam, message->lParam) : -1;
    }

    // The jobs printed by the ticks until the timer stops.
    QList<AutoReportJob> runTimer()
    {
        // A false return means the timer may stop. The limit keeps a queue that never empties from
        // hanging the test. The returned list is the running total of the fixture, so a test that
        // calls this repeatedly clears it first.
        for (int tick = 0; tick < 10; ++tick)
            if (!reports.TimeReportTimer(state))
                return printed;
        ADD_FAILURE() << "the timer never stopped";
        return printed;
    }

    QDateTime now{QDate(2026, 10, kDayReport), QTime(7, 0)};
    ViewerState state;
    QList<AutoReportJob> printed;
    std::function<void(const AutoReportJob &)> onPrint;
    // The clock is read through the reference to now at the moment of the call, so a test can
    // queue requests on one day and let the ticks run on another.
    AutoReports reports{[this] { return now; }, [] { return kDayReport; },
                        [this](const AutoReportJob &job) {
                            // The busy flag must already be set when the printer is entered; a
                            // tick that comes during printing relies on it.
                            EXPECT_TRUE(state.view.ReportBusy);
                            printed.append(job);
                            // The hook runs after the job is recorded, so a job whose hook throws
                            // still counts as attempted in the list.
                            if (onPrint)
                                onPrint(job);
                        }};
    // Declared after reports and therefore destroyed before it, so the viewer's handler cannot
    // outlive the object it calls.
    std::unique_ptr<winmsg::Window> dispatcher, viewer;
};

TEST_F(AutomaticReports, RequestsOfTheDispatcherAreQueuedUnderTheirPipeKeys)
{
    // The key is number × 10 + run: 1005 with run 2 gives 10052. The last two numbers exceed 2047
    // and do not fit the 11 bits of lParam, so they also cover the larger form of the request.
    const struct {
        AutoReport report;
        AutoReportEntry entry;
    } cases[] = {
        {{7, 1, '1'}, {71, '1'}},
        {{1005, 2, '0'}, {10052, '0'}},
        {{2100, 3, '2'}, {21003, '2'}},
        {{12345678, 1, '1'}, {123456781, '1'}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(send(c.report), 1) << c.report.number;
    ASSERT_EQ(reports.pendingCount(), 4);
    // The 6th is not the report day, so key 21003 with letter 2 was accepted into the queue but is
    // absent from what the ticks print.
    now = QDateTime(QDate(2026, 10, 6), QTime(7, 0));
    QList<AutoReportEntry> entries;
    for (const AutoReportJob &job : runTimer())
        entries.append(job.entry);
    EXPECT_EQ(entries, (QList<AutoReportEntry>{{71, '1'}, {10052, '0'}, {123456781, '1'}}))
        << "the monthly one waits for its day";
}

TEST_F(AutomaticReports, WrongRequestsAndStrangeSendersAreRefusedAndLogged)
{
    LogCapture log(lcViewer());
    const struct {
        const char *name;
        std::uint32_t wParam, lParam;
    } cases[] = {
        {"letter 3", 0, packedByHand(7, 1, '3')},
        {"letter d", 0, packedByHand(7, 1, 'd')},
        {"run 0", 0, packedByHand(7, 0, '1')},
        {"number 0", 0, packedByHand(0, 1, '1')},
        {"number above the serial numbers", 100000000, packedByHand(0, 1, '1')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(send(c.wParam, c.lParam), 0) << c.name;
    // One log line for each of the five refusals, none of them silent.
    EXPECT_EQ(log.count(QStringLiteral("refused")), 5);
    EXPECT_TRUE(log.contains(QStringLiteral("refused: no run 0")));
    EXPECT_TRUE(log.contains(QStringLiteral("refused: no flow computer 100000000")));

    // The same request is accepted while the dispatcher's window exists. This comes last because
    // without that window the letter and number checks could no longer be told apart from the
    // sender check.
    dispatcher.reset();
    EXPECT_EQ(send({7, 1, '1'}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("does not own the window \"Teskar\"")));
    EXPECT_EQ(reports.pendingCount(), 0);
}

TEST_F(AutomaticReports, TheHundredAndFirstPendingRequestIsRefused)
{
    // Numbers start at 1 because 0 is refused, and they differ so that the keys 11, 21 .. 1001 are
    // distinct. Letter 0 is printed on any day, which lets the queue empty later.
    for (int k = 0; k < AutoReports::kQueueSize; ++k)
        ASSERT_EQ(send({static_cast<std::uint32_t>(k + 1), 1, '0'}), 1);
    LogCapture log(lcViewer());
    // Number 200 gives key 2001, which is not in the queue yet, so the refusal is due to the full
    // queue and not to a repeated entry.
    EXPECT_EQ(send({200, 1, '0'}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("100 requests are waiting already")));
    EXPECT_EQ(runTimer().size(), AutoReports::kQueueSize);
    EXPECT_EQ(send({200, 1, '0'}), 1) << "room again once printed";
}

TEST_F(AutomaticReports, DailyReportsOfYesterdayAndTheMonthlyOneOnlyOnTheReportDay)
{
    // The report day, the day after it, and a report day in another month. For 5 October the daily
    // jobs are dated 4 October and the monthly one 5 September.
    for (const QDate today : {QDate(2026, 10, kDayReport), QDate(2026, 10, 6), QDate(2026, 3, kDayReport)}) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        printed.clear();
        now = QDateTime(today, QTime(0, 30));
        send({12, 1, '1'});
        send({7, 1, '2'});
        send({12, 2, '0'});
        // The expected order is the order of sending, with the monthly job between the two daily
        // ones when it is due.
        QList<AutoReportJob> expected{{{121, '1'}, today.addDays(-1)}};
        if (today.day() == kDayReport)
            expected.append({{71, '2'}, today.addMonths(-1)});
        expected.append({{122, '0'}, today.addDays(-1)});
        EXPECT_EQ(runTimer(), expected);
        EXPECT_FALSE(state.view.ReportBusy);
    }
    // The borders the loop does not reach: 1 March 2026 goes back to 28 February, and January's
    // monthly report to December of the year before.
    EXPECT_EQ(AutoReportDate('1', QDate(2026, 3, 1), kDayReport), QDate(2026, 2, 28));
    EXPECT_EQ(AutoReportDate('2', QDate(2026, 1, kDayReport), kDayReport), QDate(2025, 12, kDayReport));
}

TEST_F(AutomaticReports, ARequestArrivingWhileOnePrintsIsPrintedOnceAfterIt)
{
    send({12, 1, '1'});
    send({12, 2, '1'});
    // The new request is sent from inside the printer, while the queue is being worked off.
    // Testing for key 121 makes it happen once. The nested tick must return true without printing,
    // or 122 would be printed inside the job of 121.
    onPrint = [this](const AutoReportJob &job) {
        if (job.entry.pipeKey == 121) {
            send({7, 3, '0'});
            EXPECT_TRUE(reports.TimeReportTimer(state)) << "a tick during printing waits";
        }
    };
    QList<int> keys;
    for (const AutoReportJob &job : runTimer())
        keys.append(job.entry.pipeKey);
    EXPECT_EQ(keys, (QList<int>{121, 122, 73}));
    EXPECT_EQ(reports.pendingCount(), 0);
}

TEST_F(AutomaticReports, TheTimerWaitsBehindAnOpenPreview)
{
    send({12, 1, '1'});
    // Set by hand in place of a preview. The tick has to return true, since a false would stop the
    // timer with a request still queued.
    state.view.ReportBusy = true;
    EXPECT_TRUE(reports.TimeReportTimer(state));
    EXPECT_TRUE(printed.isEmpty());
    state.view.ReportBusy = false;
    EXPECT_FALSE(reports.TimeReportTimer(state));
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(AutomaticReports, AReportThatFailsIsLoggedAndTheQueueGoesOn)
{
    LogCapture log(lcViewer());
    send({12, 1, '1'});
    send({12, 2, '1'});
    onPrint = [](const AutoReportJob &job) {
        if (job.entry.pipeKey == 121)
            throw std::runtime_error("page file cannot be made");
    };
    // Both jobs reach the printer once: the failed one is not tried again, and its exception
    // neither leaves the tick nor leaves the busy flag set.
    EXPECT_EQ(runTimer().size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("automatic report of pipe 121 not printed: page file cannot be made")));
    EXPECT_FALSE(state.view.ReportBusy);
}

} // namespace
} // namespace qm::viewer::test
