// Two viewers on one table server while the adapter program stores what packettool
// hands it: the dispatch computer's viewer and a workstation's, each on a home folder
// of its own; the workstation's windows live in a runtime folder of their own, as on
// another computer, which the adapter's notices do not reach. The workstation has no
// ombrel.ini: it reads the one the adapter keeps on the server. Both show the same
// days; the dispatch viewer follows the adapter's notices, the workstation's its
// refresh timer.
#include "common/messages.h"
#include "platform/ui/reportlist.h"
#include "platform/winmsg/winmsg.h"
#include "viewer/core/tests/tablesupport.h"
#include "viewer/mainwindow/tests/windowsupport.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/viewresult.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include <cstring>

namespace qm::viewer::test {
namespace {

// One daily record of firmware 45 (the fixture's) of flow computer 7, run 1, on a
// day of June 2024 at 9:00, and one current-value record read at 10:<minute>.
QByteArray dailyRecord(int day)
{
    return QByteArray::fromHex("184606" "29" "00E44046" "0100C03F" "03002040" "00002041" "0100403F"
                               "0000C842" "00007A43" "0500008005000000" "40E2010000006040" "FEFFFFFF" "0A00")
        .replace(2, 1, QByteArray(1, char(day)));
}

QByteArray currentRecord(int minute, float reading)
{
    QByteArray record(242, '\0');
    std::memcpy(record.data(), &reading, sizeof reading);
    record.replace(128, 6, QByteArray::fromHex("1806140A0000"));
    record[132] = char(minute);
    return record;
}

class TwoViewers : public ViewerBesideTheAdapter {
  protected:
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        ASSERT_TRUE(seat_.isValid() && seatRuntime_.isValid());
        const QByteArray server = tableServerKeys();
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n" + server);
        writeHomeFile(QStringLiteral("ombrel.ini"), kOmbrel);
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));

        workstationHome_ = QDir(seat_.path()).filePath(QStringLiteral("operator"));
        ASSERT_TRUE(QDir().mkpath(workstationHome_));
        writeFile(QDir(workstationHome_).filePath(QStringLiteral("Tarvenix.ini")),
                  "[Files]\nBase_Path=" + QFile::encodeName(inHome(QStringLiteral("base"))) + "\n" + server +
                      "[view]\nMode=Workstation\nRefresh=1\n");

        startAdapter();
        ASSERT_TRUE(sendFixture(QStringLiteral("ident45.hex")));
    }

    void TearDown() override
    {
        dispatch.reset();
        workstation.reset();
        ViewerBesideTheAdapter::TearDown();
    }

    static inline const QByteArray kOmbrel = "[qor7]\ntype=mirelda\nnVersPO=45\n";
    // The computer that calls in.
    static constexpr int kSerial = 4321;

    // packettool hands the adapter one packet of these records.
    void send(char letter, const QByteArray &records)
    {
        sendPacketText(QByteArray("letter ") + letter + "\ncomputer 7\nrun 1\n" + records.toHex(' ') + "\n");
    }

    // ... and one network packet of the computer that calls in, as the packet buffer does.
    void sendNetwork(const QByteArray &packet) { ViewerBesideTheAdapter::sendNetwork(kSerial, packet); }

    // The viewer of a home folder, its windows in `runtime`, the pipe of the ident
    // table selected and June 2024 shown by the month.
    std::unique_ptr<TTarvenix> openViewer(const QString &home, const QString &runtime)
    {
        const QByteArray ownHome = qgetenv("QUELMAR_HOME");
        const QByteArray ownRuntime = qgetenv("QUELMAR_RUNTIME_DIR");
        qputenv("QUELMAR_HOME", QFile::encodeName(home));
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime));
        TTarvenix::Options options;
        options.clock = [] { return QDateTime(QDate(2024, 6, 20), QTime(12, 0)); };
        options.fileRetry = {5, 20ms};
        auto window = std::make_unique<TTarvenix>(UiLanguage::Russian, options);
        window->show();
        pumpUntil([&] { return window->state().pipe.CurPipeId == 71; }, 5s);
        qputenv("QUELMAR_HOME", ownHome);
        qputenv("QUELMAR_RUNTIME_DIR", ownRuntime);
        ViewPeriodState &view = window->state().view;
        view.DayMode = false;
        view.MonthMode = true;
        view.SelYear = 2024;
        view.SelMonth = 6;
        view.SelDay = 1;
        return window;
    }

    static QList<ViewRow> rowsShown(const TTarvenix &window) { return window.viewDisplay().shown().rows; }
    static QString titleShown(const TTarvenix &window) { return window.viewDisplay().shown().Label1; }
    static QString statusShown(const TTarvenix &window)
    {
        return window.findChild<QLabel *>(QStringLiteral("StatusPanel0"))->text();
    }

    QString workstationHome_;
    std::unique_ptr<TTarvenix> dispatch;
    std::unique_ptr<TTarvenix> workstation;

  private:
    QTemporaryDir seat_;
    QTemporaryDir seatRuntime_;

  protected:
    QString seatRuntime() const { return seatRuntime_.path(); }
};

TEST_F(TwoViewers, BothShowTheSameDaysAndTheWorkstationsRefreshFollowsTheCurrentValues)
{
    send('d', dailyRecord(6) + dailyRecord(7) + dailyRecord(8));
    dispatch = openViewer(homePath(), qEnvironmentVariable("QUELMAR_RUNTIME_DIR"));
    workstation = openViewer(workstationHome_, seatRuntime());
    ASSERT_EQ(dispatch->state().pipe.CurPipeId, 71);
    ASSERT_EQ(workstation->state().pipe.CurPipeId, 71);
    ASSERT_TRUE(workstation->state().settings.WorkstationMode);
    ASSERT_TRUE(workstation->databases().varpel.onServer());
    const QList<winmsg::WindowInfo> viewersHere = winmsg::EnumWindows(QStringLiteral("TTarvenix"));
    ASSERT_EQ(viewersHere.size(), 1) << "the adapter's notices find the viewer of its own computer alone";
    EXPECT_EQ(viewersHere.front().hwnd, dispatch->endpoint().hwnd());
    // The refresh period of [view] Refresh holds once the configurator said so.
    ASSERT_TRUE(winmsg::SendMessage(workstation->endpoint().hwnd(), WM_SETTINGS_CHANGED, 0, 0).answered());

    const QString daily = QString::fromLatin1(routine::sytki);
    dispatch->viewRunner().runView(daily);
    workstation->viewRunner().runView(daily);
    const QList<ViewRow> threeDays = rowsShown(*dispatch);
    ASSERT_FALSE(threeDays.isEmpty());
    EXPECT_EQ(rowsShown(*workstation), threeDays);

    // Two days more: the dispatch viewer runs its daily view again on the adapter's
    // notice, the workstation's operator asks for it again.
    send('d', dailyRecord(9) + dailyRecord(10));
    EXPECT_TRUE(pumpUntil([&] { return rowsShown(*dispatch).size() == threeDays.size() + 2; }, 10s))
        << "the notice reached the viewer beside the adapter";
    workstation->viewRunner().runView(daily);
    EXPECT_EQ(rowsShown(*workstation), rowsShown(*dispatch)) << "nothing lost, nothing doubled";

    // The current values: the workstation's timer shows a new reading.
    send('c', currentRecord(0, 2.5f));
    const QString current = QString::fromLatin1(routine::mgnovP);
    dispatch->viewRunner().runView(current);
    workstation->viewRunner().runView(current);
    ASSERT_TRUE(titleShown(*workstation).contains(QStringLiteral("10:00:00"))) << titleShown(*workstation).toStdString();
    send('c', currentRecord(5, 3.75f));
    EXPECT_TRUE(pumpUntil([&] { return titleShown(*workstation).contains(QStringLiteral("10:05:00")); }, 10s))
        << titleShown(*workstation).toStdString();
    EXPECT_TRUE(pumpUntil([&] { return titleShown(*dispatch).contains(QStringLiteral("10:05:00")); }, 10s));
    EXPECT_EQ(rowsShown(*workstation), rowsShown(*dispatch));
}

// A computer that calls in, added to the site while the adapter runs: the workstation,
// without an ombrel.ini, shows its days as the dispatch computer does, with the same
// title and unit; picking it while another pipe's days are shown runs the view for it,
// its title and status bar with it, on both.
TEST_F(TwoViewers, SeatCallingInPipeShowsTheDispatchComputersDaysTitleAndUnit)
{
    constexpr int kCallingIn = kSerial * 10 + 1;
    writeHomeFile(QStringLiteral("ombrel.ini"),
                  kOmbrel + "[qor" + QByteArray::number(kSerial) + "]\nIPServ=1\nnrun=1\nrun1=Caller\n");
    send('d', dailyRecord(6) + dailyRecord(7));
    for (int day = 6; day <= 9; ++day)
        sendNetwork(networkHeader(1, 'd') + networkRecord(1, QDateTime(QDate(2024, 6, day), QTime(0, 0)), 100.0f * day));
    ASSERT_FALSE(QFile::exists(QDir(workstationHome_).filePath(QStringLiteral("ombrel.ini"))));
    dispatch = openViewer(homePath(), qEnvironmentVariable("QUELMAR_RUNTIME_DIR"));
    workstation = openViewer(workstationHome_, seatRuntime());

    const QString daily = QString::fromLatin1(routine::sytki);
    for (TTarvenix *window : {dispatch.get(), workstation.get()}) {
        SCOPED_TRACE(window == dispatch.get() ? "dispatch computer" : "workstation");
        window->viewRunner().runView(daily);
        const QList<ViewRow> days = rowsShown(*window);
        ASSERT_FALSE(days.isEmpty()) << "pipe 71's days";
        const QString before = titleShown(*window);
        clickPipe(*window, kCallingIn);
        EXPECT_NE(rowsShown(*window), days);
        EXPECT_EQ(window->state().pipe.CurPipeId, kCallingIn);
        EXPECT_TRUE(window->state().context.IpServ);
        EXPECT_TRUE(window->valueList()->isVisible());
        EXPECT_NE(titleShown(*window), before);
        EXPECT_TRUE(titleShown(*window).contains(QStringLiteral(":\"Caller\""))) << titleShown(*window).toStdString();
        EXPECT_TRUE(statusShown(*window).contains(QStringLiteral(" %1 1,").arg(kSerial))) << statusShown(*window).toStdString();
    }
    const ViewResult &shown = dispatch->viewDisplay().shown();
    EXPECT_GE(shown.rows.size(), 4) << "the four days, then the totals";
    ASSERT_GE(shown.columns.size(), 2);
    EXPECT_NE(shown.columns[1].caption.trimmed(), QStringLiteral(",")) << "the volume's unit";
    EXPECT_EQ(workstation->viewDisplay().shown(), shown) << renderText(workstation->viewDisplay().shown()).toStdString()
                                                          << "\n---\n" << renderText(shown).toStdString();
    EXPECT_EQ(statusShown(*workstation), statusShown(*dispatch));
}

// A calling-in pipe's daily view open on both computers while its days are stored
// through the adapter: the dispatch computer's view follows the adapter's notice,
// which names the pipe by serial number and run; the workstation's, which no notice
// reaches, its refresh timer, once the pipe's stored rows changed. Nobody clicks.
TEST_F(TwoViewers, CallingInViewRefreshesOnTheDispatchComputerAndTheWorkstation)
{
    constexpr int kCallingIn = kSerial * 10 + 1;
    writeHomeFile(QStringLiteral("ombrel.ini"),
                  kOmbrel + "[qor" + QByteArray::number(kSerial) + "]\nIPServ=1\nnrun=1\nrun1=Caller\n");
    const auto day = [](int number) {
        return networkHeader(1, 'd') + networkRecord(1, QDateTime(QDate(2024, 6, number), QTime(0, 0)), 100.0f * number);
    };
    sendNetwork(day(6));
    dispatch = openViewer(homePath(), qEnvironmentVariable("QUELMAR_RUNTIME_DIR"));
    workstation = openViewer(workstationHome_, seatRuntime());
    ASSERT_TRUE(winmsg::SendMessage(workstation->endpoint().hwnd(), WM_SETTINGS_CHANGED, 0, 0).answered());
    const QString daily = QString::fromLatin1(routine::sytki);
    for (TTarvenix *window : {dispatch.get(), workstation.get()}) {
        window->viewRunner().runView(daily);
        clickPipe(*window, kCallingIn);
        ASSERT_EQ(window->state().pipe.CurPipeId, kCallingIn);
    }
    const qsizetype oneDay = rowsShown(*dispatch).size();
    ASSERT_EQ(rowsShown(*workstation).size(), oneDay);

    sendNetwork(day(7));
    sendNetwork(day(8));
    EXPECT_TRUE(pumpUntil([&] { return rowsShown(*dispatch).size() == oneDay + 2; }, 10s))
        << renderText(dispatch->viewDisplay().shown()).toStdString();
    EXPECT_TRUE(pumpUntil([&] { return rowsShown(*workstation).size() == oneDay + 2; }, 10s))
        << renderText(workstation->viewDisplay().shown()).toStdString();
    EXPECT_EQ(rowsShown(*workstation), rowsShown(*dispatch));
}

} // namespace
} // namespace qm::viewer::test
