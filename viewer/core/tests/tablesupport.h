#pragma once

#include "adapter/network/netrecords.h"
#include "adapter/tests/periodsupport.h"
#include "platform/tables/holder.h"
#include "platform/tables/query.h"
#include "testsupport/heldtable.h"
#include "viewer/core/databases.h"
#include "viewer/core/feedback.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <vector>

// What the viewer's table tests share: home folders whose live tables the adapter's
// own decoders filled, the viewer's databases on them, month archives made from
// those tables, and the operator's feedback noted.
namespace qm::viewer::test {

inline const QString kPassword = QStringLiteral("_kQ_");

// Notes what the operator would be told and whether the busy cursor is on.
class FeedbackSpy : public Feedback {
  public:
    void inform(const QString &text) override { messages.append(text); }
    void waiting(bool busy) override { cursor.push_back(busy); }

    QStringList messages;
    std::vector<bool> cursor;
};

// A network record of type 1 (daily) or 2 (hourly): its time at 1, its volume at 9;
// and the header of a network packet of a run: model 7, board 21, firmware 40, the
// letter. The packet is the header and the record.
QByteArray networkRecord(char type, const QDateTime &start, float volume);
QByteArray networkHeader(int run, char letter);

// The viewer's databases on a home folder, from its Tarvenix.ini; a busy table is
// reported after 200 ms.
Databases databasesOf(const QString &home);
MonthArchives monthArchivesOf(const QString &home);

// The [Files] key that puts the tables on the private test server once
// putTablesOnServer() ran (its role logs in with the table password); none on files.
// Test programs built again on the server link tests/onserver.cpp, which calls it.
QByteArray tableServerKeys();
void putTablesOnServer();

// Moves the rows of the month of `month` from the live table into its month archive
// in `archiveFolder`, as the monthly archiving does.
void archiveMonth(const tables::Database &live, const QString &table, QDate month, const QString &archiveFolder);

// Points the programs folder at the folder "programs" of `home`, holding a stand-in
// "winrar" shell script of `script` (an empty script: no archiver at all).
void useArchiverStandIn(const QString &home, const QByteArray &script);

// The viewer idle for long enough to let go of the table files it holds, as when
// another program takes a table alone between the operator's actions.
inline void viewerIdle(const Databases &databases)
{
    if (const std::shared_ptr<tables::TableHolder> holder = databases.varpel.options().holder)
        holder->letGoIdle();
}

using qm::test::WriterElsewhere;

// The rows that a reader independent of the table layer finds: the sqlite3 program
// on the table's file, or a bare session of the test server, where the table's name
// in `sql` stands for its rows with their row numbers. One line a row, the fields
// apart by "|", a blank field empty, a whole real number with ".0".
QStringList readBack(const tables::Database &database, const QString &table, const QString &sql);

// The values of a column, row by row.
QList<QVariant> column(tables::Query &rows, const char *name);

// A table of the "Types" folder made anew in its shipped layout, with these
// rows (keys, then every text column in each of its languages).
void putTypes(const tables::Database &folder, const QString &table, const QList<QVariantList> &rows);

// One period record as the device gives it; the volume in m3.
struct HourValues {
    QDateTime start;
    int minutes = 60; // the length, where the layout holds an end
    float volume = 0;
    float dp = 0, pressure = 0, temperature = 0, density = 0;
    float heat = 0, energy = 0;
};

// A daily record: its start, volume (m3 as the device gives it), working volume,
// the alarm volumes and the counter reading below ten thousand.
struct DailyValues {
    QDateTime start;
    float volume = 0, work = 0, qsu = 0, qru = 0, counter = 0;
};

// Live tables as the adapter's own decoders fill them from packets: the daily and
// hourly records of a Tarvenix flow computer (computer 1, run 1), with the base
// folder "base", the reserve folder "rez" and the archive folder "arc" in the home
// folder; on request the alarms and interventions of the event decoders, the
// identification, static and current-value rows of their decoders, and the records
// of a computer that calls in over the network.
class ViewerTablesTest : public adapter::test::PeriodIntakeTest {
  public:
    // The computer that calls in (runs 1 and 2), once receiveCallingIn() is on.
    static constexpr std::uint32_t kSerial = 4321;

  protected:
    static constexpr int kPipe = 11;

    void SetUp() override;
    void TearDown() override;

    // The event decoders beside the daily and period ones.
    void receiveEvents();
    // The identification, static, current-value and gas decoders beside them.
    void receiveParameters();
    // The network intake, with the computer kSerial in ombrel.ini.
    void receiveCallingIn();

    // Daily records, one a day from `first` at the contract hour 09:00, with the
    // volumes 1, 2, 3, ...
    void storeDays(QDate first, int count);
    // Hourly records, one an hour from `first`, with the volumes 1, 2, 3, ...
    void storeHours(const QDateTime &first, int count);

    // Stores the records through the period decoder of that name for the letter.
    void storeRecords(int computer, char letter, const char *decoder, const std::vector<HourValues> &records);
    // Stores the records through the daily decoder of that name, in one packet.
    void storeDaily(int computer, const char *decoder, const std::vector<DailyValues> &days);
    // Hourly and daily records of the computer that calls in, for `run`.
    void storeNetworkHours(int run, const std::vector<HourValues> &records);
    void storeNetworkDay(int run, const QDateTime &start, float volume);
    // An alarm of this code (avarija), and an intervention (vmeshat), of a local pipe.
    void storeAlarm(int computer, const QDateTime &when, int code);
    void storeIntervention(int computer, const QDateTime &when);

    // A family 2 identification record of one run of this firmware on this board;
    // `flags` of the run (0x80 a counter), the B153 byte, the device's algorithm code.
    static QByteArray mireldaIdent(int firmware, int board, int flags = 0, int b153 = 0, int algorithm = 0);
    // A current-value record (Mgnov) at `time` with these readings by column, and
    // the half second; a counter's Rez is given as an integer.
    static QByteArray currentRecord(const QDateTime &time, const QVariantMap &readings, bool halfSecond = false);
    // A family 2 static record of an orifice of method 0 (statkor).
    static QByteArray mireldaStatic(float density = 0.6875f);

    void storeCurrent(int computer, const QDateTime &time, const QVariantMap &readings, bool halfSecond = false);

    Databases databases() const { return databasesOf(homePath()); }
    MonthArchives monthArchives() const { return monthArchivesOf(homePath()); }
    QString archiveFolder() const { return inHome(QStringLiteral("arc")); }

  private:
    std::unique_ptr<adapter::NetRecords> network_;
};

} // namespace qm::viewer::test
