// The viewer's requests and the request-transfer stand-in in another process on
// one request record (a file, or rows on the table server): neither waits on the
// other's lock, and while the stand-in moves the slots as fast as it can every
// request is reported exactly once.
#include "viewer/core/pollrequests.h"
#include "viewer/core/tests/requeststoresupport.h"
#include "testsupport/childlines.h"
#include "testsupport/eventpump.h"
#include "testsupport/timelimit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

using namespace std::chrono_literals;

struct Recorded : RequestReport {
    void showRequestStatus(const QString &text) override { texts.append(text); }
    void requestDataRead(char kind, int pipeKey) override { reruns.append({kind, pipeKey}); }
    QStringList texts;
    QList<std::pair<char, int>> reruns;
};

class ViewerPollRequestsWithTheStandIn : public ::testing::Test {
  protected:
    void SetUp() override
    {
        requests.setStore(records.store, QStringLiteral("COMP7"));
        records.writeHomeSettings();
    }
    void TearDown() override
    {
        fennoch.kill();
        fennoch.waitForFinished();
    }
    void start(const QStringList &arguments)
    {
        fennoch.setProcessEnvironment(records.homeEnvironment());
        fennoch.start(QStringLiteral(FENNOCH), QStringList{QStringLiteral("--requests"), records.base.path(),
                                                           QStringLiteral("--record"), record()} +
                                                   arguments);
        ASSERT_TRUE(fennoch.waitForStarted());
    }
    QString command(const char *line) { return qm::test::askChild(fennoch, line); }
    QString record() const { return records.base.filePath(QStringLiteral("fennoch.log")); }
    QStringList recordLines() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))
                                              : QStringList{};
    }

    test::TestRequestStore records;
    Recorded report;
    PollRequests requests{report, {5, 20ms}};
    QProcess fennoch;
};

TEST_F(ViewerPollRequestsWithTheStandIn, WhileTheStandInHoldsTheRecordTheTickSkipsAndTheClickIsReported)
{
    requests.QueuePollRequest(RequestSlot::Daily, 213); // makes the record
    start({QStringLiteral("--manual")});
    ASSERT_EQ(command("queue"), QStringLiteral("ok queue 1"));
    ASSERT_EQ(command("hold"), QStringLiteral("ok hold 1"));
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(requests.TimeReqTimer(), PollRequests::Tick::Skipped);
    requests.QueuePollRequest(RequestSlot::Hourly, 213);
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_EQ(report.texts,
              QStringList{QStringLiteral("Файл запросов занят другой программой: запрос не поставлен в очередь.")});

    ASSERT_EQ(command("release"), QStringLiteral("ok release 0"));
    EXPECT_EQ(requests.TimeReqTimer(), PollRequests::Tick::Reported);
    EXPECT_EQ(report.texts.last(), QStringLiteral("Запрос суточных выч.21 тр.3 поставлен в очередь"));
}

TEST_F(ViewerPollRequestsWithTheStandIn, EveryRequestIsReportedOnceWhileTheStandInMovesTheSlots)
{
    start({QStringLiteral("--step"), QStringLiteral("3")});
    QHash<QString, int> accepted;
    QHash<QString, int> reported;
    QHash<QString, bool> outstanding;
    const auto tick = [&] {
        const qsizetype from = report.texts.size();
        requests.TimeReqTimer();
        for (const QString &text : report.texts.mid(from)) {
            if (text.startsWith(QStringLiteral("Данные запроса "))) {
                const QString name = text.section(QLatin1Char(' '), 2, -4);
                ++reported[name];
                outstanding[name] = false;
            }
        }
    };
    // Every item but the gas-composition change, whose dialog has no place here. An
    // item is clicked again once its request was reported: a click over a done mark
    // that no tick reported yet would take its place, as the viewer has always done.
    const QHash<int, QString> names = {{1, u"идентификатора"_qs}, {2, u"мгновенных"_qs},
                                       {3, u"стат. параметров"_qs}, {4, u"системных параметров"_qs},
                                       {6, u"суточных"_qs},      {7, u"оперативных"_qs},
                                       {8, u"аварий"_qs},        {9, u"вмешательств"_qs},
                                       {10, u"часовых"_qs},      {11, u"цикловых"_qs},
                                       {12, u"суточных аварийных"_qs}};
    const int items[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
    const auto total = [&] {
        int sum = 0;
        for (const int count : accepted)
            sum += count;
        return sum;
    };
    // The rounds race the stand-in's passes; a loaded machine slows the stand-in more
    // than us, so they go on until enough requests made it through, not for a set time.
    constexpr int kEnough = 41;
    int round = 0;
    qm::test::pumpUntil(
        [&] {
            const QString &name = names[items[round % std::size(items)]];
            if (!outstanding.value(name)) {
                const qsizetype from = report.texts.size();
                requests.requestItemClicked(items[round % std::size(items)], 51);
                if (report.texts.size() == from + 1) { // only the queuing text: written
                    ++accepted[name];
                    outstanding[name] = true;
                }
            }
            tick();
            return ++round >= 1500 && total() >= kEnough;
        },
        60s);
    EXPECT_GE(total(), kEnough) << "requests made it through the races";
    // The stand-in finishes what is left; the ticks report it.
    qm::test::pumpUntil(
        [&] {
            tick();
            return reported == accepted;
        },
        30s);
    EXPECT_EQ(reported, accepted);
    EXPECT_EQ(report.reruns.size(), total());
    // The stand-in writes its record after it wrote the slots, which we may have read first.
    qm::test::pumpUntil([&] { return recordLines().filter(QStringLiteral(" done: ")).size() >= total(); }, 10s);
    const QStringList lines = recordLines();
    EXPECT_EQ(lines.filter(QStringLiteral(" queued: ")).size(), total()) << "each request was queued once";
    EXPECT_EQ(lines.filter(QStringLiteral(" done: ")).size(), total()) << "and done once";
}

} // namespace
} // namespace qm::viewer
