/*
 * Puts a home folder, device records and a viewer state in place so that a test can run an event
 * view from the received packet to the shown rows. SetUp writes the settings, registers the event
 * decoders and identifies one pipe per device kind, which has to happen before send passes packets
 * to the intake. A test then takes a state from stateFor, whose period must cover the times of its
 * records, and passes it to fill, which runs one fill routine on the same home folder. Results
 * come back in the row list, in the state, and in the work tables that workRows reads.
 */
#include "viewer/views/tests/eventsupport.h"

#include "adapter/decoders/controllers.h"
#include "adapter/events/eventdecoders.h"
#include "adapter/tests/eventsupport.h"
#include "viewer/core/langtexts.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace qm::viewer::test {

QDateTime juneAt(int day, int hour, int minute, int second)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, minute, second));
}

// Each byte of `current` becomes a field of its own, Pole1_0 for the first and so on; with an
// empty array none is set. The cast through uint8 keeps a byte such as 0xBF at 191, where a signed
// char would give -65.
QByteArray controllerDiagnostic(const QDateTime &when, int code, int table, int field, QByteArray current)
{
    QVariantMap values{{"Kod_Avar", code}, {"Ind_Tabl", table}, {"Ind_Pole", field}};
    for (qsizetype i = 0; i < current.size(); ++i)
        values.insert(QStringLiteral("Pole1_%1").arg(i), int(std::uint8_t(current[i])));
    return adapter::test::eventRecord(adapter::controller::diagnostics, 22, adapter::timelayouts::kYmdHms, when,
                                      values);
}

QByteArray controllerIntervention(const QDateTime &when, int table, int field, int oldByte, int newByte, int unit)
{
    return adapter::test::eventRecord(adapter::controller::intervention, 24, adapter::timelayouts::kYmdHms, when,
                                      {{"Tabl", table},
                                       {"Pole", field},
                                       {"Old_0", oldByte},
                                       {"New_0", newByte},
                                       {"Edizm", unit},
                                       {"Name", QByteArray("OPER")}});
}

void EventTablesTest::SetUp()
{
    CurrentIntakeTest::SetUp();
    restartWith("[Files]\nBase_Path=c:\\base\nBase_Rez=c:\\rez\nArch_Path=c:\\arc\n");
    adapter::registerEventDecoders(decoders, *setup,
                                   {adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("arc"))));
    ASSERT_TRUE(QDir().mkpath(types().folder()));
    // The number in each section name is the computer, the pipe key without its last digit: pipe
    // 51 belongs to qor5, 71 to qor7, 81 to qor8, 31 to qor3 and 61 to qor6. A new pipe constant
    // needs a section here as well as an ident below.
    writeOmbrel("[qor5]\ntype=tarvenix\n[qor7]\ntype=mirelda\n[qor8]\ntype=mirelda\n[qor3]\ntype=cosvari\n"
                "[qor6]\ntype=Pelmark\n");
    putIdent(kTarvenixPipe, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("TypDan"), 100}});
    putIdent(kMireldaPipe, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 300}});
    putIdent(kMirelda45Pipe, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 450}});
    putIdent(kCosvariPipe, {{QStringLiteral("TypeTV"), 3}, {QStringLiteral("TypDan"), 40}});
    putIdent(kControllerPipe, {{QStringLiteral("TypeTV"), 4}, {QStringLiteral("TypDan"), 50}});
}

// The key is split into run and computer: 71 gives run 1 of computer 7. A failed assertion ends
// just this helper, and the calling test goes on.
void EventTablesTest::send(char letter, int pipeKey, const QByteArray &records) const
{
    ASSERT_EQ(sendPacket(letter, pipeKey % 10, pipeKey / 10, records), adapter::PacketIntake::kStored);
}

tables::Database EventTablesTest::types() const
{
    return tables::Database(inHome(QStringLiteral("Types")));
}

void EventTablesTest::putTypes(const QString &table, const QList<QVariantList> &rows) const
{
    // The namespace is needed: the member of the same name hides the free function, and an
    // unqualified call would look at the member alone.
    test::putTypes(types(), table, rows);
}

// Day 10 gives the period from 10 June 09:00 to 11 June 09:00. The end is built as day + 1 within
// June, so `day` has to stay between 1 and 29; 30 would give an invalid date.
ViewerState EventTablesTest::stateFor(int pipeKey, FamilyCode family, int dataVersion, char kind, int day,
                                      UiLanguage language) const
{
    ViewerState state;
    state.Language = language;
    state.texts = InitLanguageTexts(language);
    state.context.Language = language;
    state.context.DeviceFamily = family;
    state.context.DataVersion = dataVersion;
    state.context.CurPipeIdText = QString::number(pipeKey);
    state.context.ContractHour = QTime(9, 0);
    state.pipe.CurPipeId = pipeKey;
    state.view.CurDataKind = kind;
    state.view.DayStartTime = state.view.DayEndTime = QTime(9, 0);
    state.view.PeriodStart = juneAt(day, 9);
    state.view.PeriodEnd = juneAt(day + 1, 9);
    return state;
}

// The searches and work tables are made for this one call and are gone when it returns. What a
// test can look at afterwards is the state, the list and the tables on disk.
void EventTablesTest::fill(const std::function<void(EventFillParts &)> &routine, ViewerState &state,
                           QList<ViewRow> &list)
{
    const Databases viewer = databases();
    MonthArchiveSearch archives(monthArchivesOf(homePath()), viewer.arcTemp, state.Language, busy, feedback);
    TableSearch search(viewer.varpel, archives);
    WorkTables work(viewer.work);
    EventFillParts parts{state, search, work, types(), list};
    routine(parts);
}

QList<ViewRow> EventTablesTest::fill(const std::function<void(EventFillParts &)> &routine, ViewerState &state)
{
    QList<ViewRow> list;
    fill(routine, state, list);
    return list;
}

// The rows are read by the separate sqlite3 program, from the file of that table. Empty parts are
// dropped to lose the piece after the last line end, so a row that prints as nothing at all is
// dropped too.
QStringList EventTablesTest::workRows(const QString &table, const QString &columns) const
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-separator"), QStringLiteral("|"),
                                             databases().work.filePath(table),
                                             QStringLiteral("select %1 from %2 order by rowid").arg(columns, table)});
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace qm::viewer::test
