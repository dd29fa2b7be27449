/*
 * Builds the world in which the hourly, operative and cycle views are tested. SetUp stores events,
 * one ident row per pipe and the calling-in data, then creates the view harness over the same home
 * folder and registers the view commands. A test selects a pipe, which rewrites the shared
 * views->state, runs a command by its kind letter and compares the window's rows with expected or
 * golden text. Selection has to come before the run, because the commands find their pipe in that
 * state.
 */
#include "viewer/views/tests/hourlysupport.h"

#include "adapter/decoders/alarmsummaries.h"
#include "platform/codepage/codepage.h"

#include <QFile>

namespace qm::viewer::test {

QDateTime marchAt(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, minute));
}

void HourlyViewTest::SetUp()
{
    ViewerTablesTest::SetUp();
    adapter::registerAlarmSummaryDecoders(decoders, *twins);
    receiveEvents();
    // Every pipe gets the same contract hour, 09:00, and the same Period, so the pipes differ just
    // in type, family, typDan and board.
    const QVariantMap clock{{"KontrH", QTime(9, 0)}, {"Period", 60}};
    const struct {
        int computer;
        const char *type;
        int family, typDan, board;
    } pipes[] = {
        {kFirmware30, "mirelda", 2, 300, 5}, {kFirmware45, "mirelda", 2, 450, 5}, {kBoard27, "mirelda", 2, 400, 27},
        {kBoard26, "mirelda", 2, 370, 26},   {kDelvane, "delvane", 2, 400, 5},    {kCosvari, "cosvari", 3, 5, 0},
        {kFirmware20, "mirelda", 2, 200, 5}, {kFirmware38, "mirelda", 2, 380, 5},
        {kFirmware36, "mirelda", 2, 360, 5},
    };
    for (const auto &pipe : pipes)
        preparePipe(pipe.computer, QByteArray("type=") + pipe.type + "\n",
                    adapter::test::identOf(pipe.family, pipe.typDan, pipe.board, clock));
    receiveCallingIn();
    // [ColNames] beside the adapter's own settings.
    QFile ini(inHome(QStringLiteral("Tarvenix.ini")));
    // Append keeps the settings already in the file. A fatal failure here skips the test body but
    // still runs TearDown, where resetting the empty views pointer does nothing.
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(codepage::toCp1251(QStringLiteral("[ColNames]\r\nrasx=Объем\r\n")));
    ini.close();

    views = std::make_unique<ViewHarness>(homePath());
    // Each call takes a new snapshot, and the fixed date keeps the result independent of the day
    // the tests run. The lambda captures the fixture.
    views->services.pipeStorages = [this] {
        return PipeStorages(setup->ombrel.snapshot(), databases().varpel, QDate(2025, 6, 15));
    };
    ViewerState &state = views->state;
    state.folders.IniDir = homePath();
    state.view.DayMode = true;
    state.view.MonthMode = false;
    state.view.SelYear = 2025;
    state.view.SelMonth = 3;
    state.view.SelDay = 10;
    registerHourlyViews(routines, views->services);
}

void HourlyViewTest::TearDown()
{
    // The harness goes first because its pipeStorages lambda reaches setup and the databases of
    // the base fixture.
    views.reset();
    ViewerTablesTest::TearDown();
}

void HourlyViewTest::selectPipe(int computer)
{
    // The result is dereferenced at once, so the computer must be one that SetUp prepared.
    // Computer 2, for example, reads pipe 21.
    const PipeStorage storage = *PipeStorage::read(setup->ombrel.snapshot(), databases().varpel, computer * 10 + 1,
                                                   QDate(2025, 6, 15));
    const adapter::PacketContext &identity = storage.identity();
    ViewerState &state = views->state;
    state.pipe.CurPipeId = computer * 10 + 1;
    state.pipe.ObjectSelected = false;
    PipeContext &c = state.context;
    c.CurPipeIdText = QString::number(computer * 10 + 1);
    c.CurPipeName = QStringLiteral("Нитка %1").arg(computer);
    c.DeviceFamily = FamilyCode(identity.family);
    c.DataVersion = identity.firmware;
    c.BoardModel = identity.board;
    c.IpServ = false;
    c.ContractHour = QTime(9, 0);
    c.MeterKind = 0;
    c.DpFlowmeter = true;
    c.DensityInput = 0;
    c.DensityInputPresent = false;
    c.MeterReadingDivisor = 1;
    c.MeterDigitsText = QStringLiteral("2");
    c.QuantityWord = QStringLiteral("Q");
    showInCubicMetres(false);
}

void HourlyViewTest::selectNetworkPipe(int run)
{
    // selectPipe comes first since it also resets IpServ, DataVersion and BoardModel; the lines
    // below replace them. Family and pipe name stay those of kFirmware30.
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    state.pipe.CurPipeId = int(kSerial) * 10 + run;
    state.context.CurPipeIdText = QString::number(kSerial);
    state.pipe.CurLineText = QString::number(run);
    state.context.DataVersion = 40;
    state.context.BoardModel = 21;
    state.context.IpServ = true;
}

void HourlyViewTest::showInCubicMetres(bool inM3)
{
    views->state.settings.ShowInM3 = inM3;
    views->state.context.VolumeUnitText = inM3 ? QStringLiteral("м3") : QStringLiteral("тыс.м3");
}

const ViewResult &HourlyViewTest::runKind(char kind)
{
    // Cleared so that a run that shows nothing cannot pass with the rows of the run before. The
    // returned reference points into the window, so the next call overwrites it.
    views->window.result = {};
    const char *command = kind == 'h' ? routine::hour_switch : kind == 'k' ? routine::N53Click : routine::rour_switch;
    EXPECT_TRUE(routines.run(QString::fromLatin1(command)));
    EXPECT_TRUE(views->window.failures.isEmpty()) << views->window.failures.join(QLatin1Char('\n')).toStdString();
    return views->window.result;
}

QStringList HourlyViewTest::rowLines() const
{
    QStringList lines;
    for (const ViewRow &row : views->window.result.rows)
        lines.append((QStringList{row.caption} + row.cells).join(QLatin1Char('\t')));
    return lines;
}

QString HourlyViewTest::golden(const QString &name) const
{
    QFile file(QStringLiteral(VIEWS_GOLDEN_DIR "/") + name + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace qm::viewer::test
