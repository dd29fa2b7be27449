/*
 * Builds controller records byte by byte from the adapter's column layouts, stores them through
 * the real packet intake and runs the viewer's routines over the resulting rows. A test stores its
 * records first, then shows a view, and after that may query the work table or open a row's
 * details, since both depend on what the last run left. The fixture sets up the home folder, the
 * device identities and the viewer state before it creates the views, and takes them down in the
 * reverse order.
 */
#include "viewer/views/tests/chromsupport.h"

#include "adapter/decoders/controllers.h"
#include "viewer/core/langtexts.h"

#include <QDir>
#include <QProcess>

namespace qm::viewer::test {

using adapter::test::putFloat;

namespace {

// Writes the low byte first, so 0x1234 in a Word column becomes 34 12. A column of another kind
// takes just the low eight bits.
void put(QByteArray &record, const adapter::events::EventLayout &layout, const char *name, int value)
{
    const adapter::events::Column &column = layout.column(name);
    record[column.offset] = char(value & 0xFF);
    if (column.kind == adapter::events::ColumnKind::Word)
        record[column.offset + 1] = char(value >> 8);
}

// A record of `size` bytes stamped with its time: year − 2000, month, day, hour,
// minute, second.
QByteArray stamped(int size, const QDateTime &when)
{
    QByteArray record(size, '\0');
    const QDate d = when.date();
    const QTime t = when.time();
    for (const auto &[offset, value] :
         {std::pair{0, d.year() - 2000}, {1, d.month()}, {2, d.day()}, {3, t.hour()}, {4, t.minute()}, {5, t.second()}})
        record[offset] = char(value);
    return record;
}

void putValues(QByteArray &record, const adapter::events::EventLayout &layout, const ChromValues &values)
{
    for (int i = 0; i < kChromShownValues; ++i) {
        // A blank value writes nothing, so its four bytes keep the zeros that stamped put there.
        if (values[std::size_t(i)])
            putFloat(record, layout.column(QStringLiteral("PV%1").arg(i + 1).toLatin1().constData()).offset,
                     float(*values[std::size_t(i)]));
    }
}

} // namespace

QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

ChromValues composition(std::initializer_list<std::pair<int, double>> components)
{
    ChromValues values{};
    for (int i = 0; i < kChromComponents; ++i)
        values[std::size_t(i)] = 0.0;
    // PV numbers count from 1 and the array from 0. A number above the components can be given
    // too, and it then fills a value that would otherwise stay blank.
    for (const auto &[pv, value] : components)
        values[std::size_t(pv - 1)] = value;
    return values;
}

QByteArray totalsRecord(const QDateTime &start, const QDateTime &end, int status, const ChromValues &values)
{
    QByteArray record = stamped(92, start);
    // The record has no end date, just a flag beside the hour: 10:00 to 10:00 of the next day is
    // stored as 10 with kNextDay set.
    record[adapter::controller::kEndHourAt] =
        char(end.time().hour() | (end.date() > start.date() ? adapter::controller::kNextDay : 0));
    record[adapter::controller::kEndHourAt + 1] = char(end.time().minute());
    put(record, adapter::controller::totals, "Status", status);
    putValues(record, adapter::controller::totals, values);
    return record;
}

QByteArray analysisRecord(const QDateTime &when, int statusK, int statusC, const ChromValues &values)
{
    QByteArray record = stamped(91, when);
    put(record, adapter::controller::analysis, "StatusK", statusK);
    put(record, adapter::controller::analysis, "StatusC", statusC);
    putValues(record, adapter::controller::analysis, values);
    return record;
}

QByteArray calibrationRecord(const QDateTime &when, int prizn)
{
    QByteArray record = stamped(10, when);
    put(record, adapter::controller::calibration, "Prizn", prizn);
    return record;
}

void ViewerChrom::SetUp()
{
    CurrentIntakeTest::SetUp();
    restartWith("[Files]\nBase_Path=c:\\base\nBase_Rez=c:\\rez\nArch_Path=c:\\arc\n");
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("arc"))));
    writeOmbrel("[qor6]\ntype=Pelmark\n[qor7]\ntype=Pelmark\n");
    // The pipe identity is the computer number times ten plus one, which gives 61 and 71 and
    // matches kControllerPipe.
    for (int computer : {kController, kOtherController})
        putIdent(computer * 10 + 1, {{QStringLiteral("TypeTV"), 4}, {QStringLiteral("TypDan"), 50}});
    views = std::make_unique<ViewHarness>(homePath());
    ViewerState &state = views->state;
    state.pipe.CurPipeId = kControllerPipe;
    state.context.CurPipeIdText = QString::number(kControllerPipe);
    state.context.DeviceFamily = FamilyCode::PelmarkController;
    state.context.DataVersion = 5;
    state.context.ContractHour = QTime(10, 0);
    state.view.DayStartTime = state.view.DayEndTime = QTime(10, 0);
    state.context.CompositionUnitText = QStringLiteral("МД%");
    state.context.CalorificUnitText = QStringLiteral("МДж/м3");
    state.view.SelMonth = 4;
    // Both callbacks capture the fixture and read its members when called, so a test can change
    // presentationAnswer between two runs.
    chrom = std::make_unique<ChromatographViews>(views->services,
                                                 ChromDialogs{[this] {
                                                                  ++presentationAsked;
                                                                  return presentationAnswer;
                                                              },
                                                              [this](const QString &caption) { reportItem = caption; }});
    chrom->registerIn(routines);
}

void ViewerChrom::TearDown()
{
    // The views were built on the harness's services, so they go before the harness.
    chrom.reset();
    views.reset();
    CurrentIntakeTest::TearDown();
}

void ViewerChrom::store(char letter, const QByteArray &records, int computer) const
{
    ASSERT_EQ(sendPacket(letter, 1, computer, records), adapter::PacketIntake::kStored);
}

const ViewResult &ViewerChrom::show(const char *routineName)
{
    // Clearing first keeps an earlier result from passing for this run's. The returned reference
    // is to the window's own result, which the next show overwrites.
    views->window.result = {};
    routines.run(QString::fromLatin1(routineName));
    return views->window.result;
}

QStringList ViewerChrom::workRows(const QString &sql) const
{
    QProcess sqlite;
    // Each work table is a file of its own name, so the word after FROM also picks the file:
    // "SELECT Dat, PV9 FROM Mgraf23 ORDER BY rowid" opens Mgraf23. The query needs FROM in
    // capitals with single spaces around the name.
    const QString table = sql.section(QStringLiteral(" FROM "), 1).section(QLatin1Char(' '), 0, 0);
    sqlite.start(QStringLiteral("sqlite3"), {views->databases.work.filePath(table), sql});
    sqlite.waitForFinished();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<ChromStatusDetails> ViewerChrom::detailsOfRow(int row) const
{
    // Rows and shown records are matched by index, so the row must come from the latest run.
    return MyList2DblClick(views->state, views->window.result.rows.at(row), chrom->shownRecords().at(row));
}

} // namespace qm::viewer::test
