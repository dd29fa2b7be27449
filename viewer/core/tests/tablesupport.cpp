/*
 * Gives the viewer's tests tables that the adapter's own decoders wrote: the store methods build
 * device records, join them into packets and expect the intake to accept them. SetUp writes the
 * settings and registers one pipe; events, parameters and devices that call in need their receive
 * method first, which registers the decoders or the network intake. The free functions open the
 * same home folder as a viewer would, archive a month, or read a table back. Whether tables are
 * files or lie on a server hangs on one process-wide flag, so putTablesOnServer must run before a
 * test's SetUp.
 */
#include "viewer/core/tests/tablesupport.h"

#include "adapter/decoders/currentlayouts.h"
#include "adapter/decoders/currentvalues.h"
#include "adapter/decoders/gas.h"
#include "adapter/decoders/ident.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/decoders/staticparams.h"
#include "adapter/events/eventdecoders.h"
#include "adapter/events/eventrecords.h"
#include "adapter/tests/currentsupport.h"
#include "adapter/tests/eventsupport.h"
#include "adapter/tests/parametersupport.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "common/types/typeslayouts.h"
#include "platform/archive/archive.h"
#include "platform/tables/server.h"
#include "platform/tables/tests/testserver.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/montharchiving.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace qm::viewer::test {

namespace {

using namespace std::chrono_literals;

QByteArray records(int count, const std::function<QByteArray(int)> &record)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += record(i);
    return bytes;
}

QByteArray recordsOf(const std::vector<QByteArray> &records)
{
    QByteArray bytes;
    for (const QByteArray &record : records)
        bytes += record;
    return bytes;
}

tarvenix::Tarvenix iniOf(const QString &home)
{
    return tarvenix::Tarvenix(QDir(home).filePath(QString::fromLatin1(tarvenix::kFileName)));
}

} // namespace

// The start goes packed into bytes 1 to 3 and the volume into the float at byte 9. The checksum
// comes last because it covers the bytes before it. The start must be a time that DeviceMinutes
// can pack.
QByteArray networkRecord(char type, const QDateTime &start, float volume)
{
    QByteArray record(74, '\0');
    record[0] = type;
    record.replace(1, 3, *DeviceMinutes::pack(start));
    adapter::test::putFloat(record, 9, volume);
    AppendCrc16(record);
    return record;
}

QByteArray networkHeader(int run, char letter)
{
    return QByteArray(1, char(run)) + QByteArray::fromHex("071528") + letter;
}

// The databases are as the settings give them, but rebuilt with a busy timeout of 200 ms, so that
// a test of a held table gets its Busy error quickly.
Databases databasesOf(const QString &home)
{
    Databases databases = Databases::fromSettings(iniOf(home));
    for (tables::Database *database :
         {&databases.varpel, &databases.reserve, &databases.work, &databases.arcTemp, &databases.types}) {
        tables::Options options = database->options();
        options.busyTimeout = 200ms;
        *database = tables::Database(database->folder(), options);
    }
    return databases;
}

namespace {
bool tablesOnServer = false;
}

void putTablesOnServer()
{
    tablesOnServer = true;
}

QByteArray tableServerKeys()
{
    if (!tablesOnServer)
        return {};
    // The complex's own role, whose password is the table password.
    static const QString dispatch = [] {
        const QString role = QStringLiteral("dispatch");
        tables::test::TestServer::shared().createRole(QStringLiteral("%1 LOGIN SUPERUSER PASSWORD '%2'").arg(role, kPassword));
        return role;
    }();
    return "TableServer=" + tables::test::TestServer::shared().connection(dispatch).toUtf8() + "\n";
}

MonthArchives monthArchivesOf(const QString &home)
{
    return MonthArchives::fromSettings(iniOf(home));
}

// The month's rows are copied to a scratch table, that table's file is moved into the archive, and
// the rows are deleted from the live table last, so they stay there if an earlier step throws.
void archiveMonth(const tables::Database &live, const QString &table, QDate month, const QString &archiveFolder)
{
    const QDate first(month.year(), month.month(), 1);
    // Calendar bounds from midnight to midnight, the upper one left out: any day of March gives
    // Dat >= March 1 0:00 and Dat < April 1 0:00. The contract hour plays no part.
    const QVariantList bounds = {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
    QTemporaryDir scratch;
    // onFiles puts the scratch table in a file even when the live table is on the server, because
    // the archive takes a file.
    const tables::Database monthTable(scratch.path(), onFiles(live.options()));
    monthTable.create(table, live.fields(table), kPassword);
    tables::Query rows(live, QStringLiteral("SELECT * FROM {%1} WHERE Dat >= ? AND Dat < ? ORDER BY rowid").arg(table),
                       bounds);
    rows.open();
    // appendRows is given the numbers of the rows to copy, here 0 to rowCount - 1; a month without
    // rows gives an empty list.
    std::vector<qint64> all(std::size_t(rows.rowCount()));
    std::iota(all.begin(), all.end(), 0);
    appendRows(rows, all, monthTable, table);
    archive::moveIntoNewArchive(QDir(archiveFolder).filePath(MonthArchiveSearch::archiveName(table, first)), kPassword,
                                monthTable.filePath(table));
    tables::Query(live, QStringLiteral("DELETE FROM {%1} WHERE Dat >= ? AND Dat < ?").arg(table), bounds).exec();
}

void useArchiverStandIn(const QString &home, const QByteArray &script)
{
    const QString folder = QDir(home).filePath(QStringLiteral("programs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Set even for an empty script, so programs are then looked for in a folder where this
    // function put no winrar. The variable stays set after the call.
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(folder));
    if (script.isEmpty())
        return;
    QFile file(QDir(folder).filePath(QStringLiteral("winrar")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Reads the table without the table layer's own queries, one string per result line: through the
// sqlite3 program for a file, through the test server's admin call otherwise.
QStringList readBack(const tables::Database &database, const QString &table, const QString &sql)
{
    QString text;
    if (!database.onServer()) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database.filePath(table), sql});
        EXPECT_TRUE(sqlite.waitForFinished(10000)) << "sqlite3 did not finish";
        text = QString::fromUtf8(sqlite.readAllStandardOutput());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
    } else {
        const QString rows = QStringLiteral("\"%1\".\"%2#\"")
                                 .arg(tables::detail::schemaOfFolder(database.folder()), table.toLower());
        QString onServer = sql;
        // Whole words only and in any case, so a query on sutki leaves sutki38 alone; a column or
        // text equal to the table's name would be replaced as well.
        onServer.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(table)),
                                            QRegularExpression::CaseInsensitiveOption),
                         rows);
        text = tables::test::TestServer::shared().admin(onServer);
    }
    // Splitting an empty text gives one empty string, which would look like a row.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Starts over at the first row at each call, so a test can read several columns of one open query.
// Without rows the list is empty.
QList<QVariant> column(tables::Query &rows, const char *name)
{
    QList<QVariant> values;
    for (bool more = rows.first(); more; more = rows.next())
        values.append(rows.field(QLatin1String(name)).asVariant());
    return values;
}

void putTypes(const tables::Database &folder, const QString &table, const QList<QVariantList> &rows)
{
    const QList<types::TypesLayout> &layouts = types::typesLayouts();
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [&](const types::TypesLayout &l) { return l.table == table; });
    // The name must match a layout exactly; the ASSERT leaves the function here, before the end
    // iterator is used.
    ASSERT_NE(layout, layouts.end()) << table.toStdString();
    folder.create(table, layout->fields());
    tables::Table texts = folder.open(table);
    for (const QVariantList &row : rows) {
        texts.append();
        for (qsizetype i = 0; i < row.size(); ++i)
            texts.field(int(i)).setVariant(row[i]);
        texts.post();
    }
}

void ViewerTablesTest::SetUp()
{
    // The tests of one process share its database: each starts on an empty one.
    if (tablesOnServer)
        tables::test::TestServer::shared().clearDatabase();
    PeriodIntakeTest::SetUp();
    startWith("[Files]\nBase_Path=c:\\base\nBase_Rez=c:\\rez\nArch_Path=c:\\arc\n" + tableServerKeys());
    ASSERT_TRUE(QDir().mkpath(archiveFolder()));
    // The contract hour of 9:00 is the one storeDays starts its days at, and the period of 60
    // minutes fits the steps of storeHours.
    preparePipe(1, "type=tarvenix\n", adapter::test::identOf(0, 0, 0, {{"KontrH", QTime(9, 0)}, {"Period", 60}}));
}

void ViewerTablesTest::TearDown()
{
    // packets must let go of the network records before they are destroyed, and they go before the
    // base class takes down the setup and decoders they were built on.
    packets->setNetworkRecords(nullptr);
    network_.reset();
    PeriodIntakeTest::TearDown();
}

void ViewerTablesTest::receiveEvents()
{
    adapter::registerEventDecoders(decoders, *setup, {adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
}

void ViewerTablesTest::receiveParameters()
{
    adapter::registerIdentDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
    adapter::registerStaticDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
    adapter::registerCurrentDecoders(decoders, adapter->settings(), *twins, *legacyFiles);
    adapter::registerGasDecoders(decoders);
}

void ViewerTablesTest::receiveCallingIn()
{
    network_ = std::make_unique<adapter::NetRecords>(*setup, decoders);
    packets->setNetworkRecords(network_.get());
    ombrelText += "[qor" + QByteArray::number(kSerial) + "]\nIPServ=1\nnrun=2\n";
    writeOmbrel(ombrelText);
}

// Day i starts at 9:00 and has volume i + 1, so five days from March 1 carry 1 to 5. They go as
// one packet, so count must keep within the limit that storeHours splits for.
void ViewerTablesTest::storeDays(QDate first, int count)
{
    const QByteArray days = records(count, [&](int i) {
        return adapter::test::DailyRecordBuilder("Sytki")
            .start(QDateTime(first.addDays(i), QTime(9, 0)))
            .value("Rasx", float(i + 1))
            .bytes();
    });
    ASSERT_EQ(sendPacket('d', 1, 1, days), adapter::PacketIntake::kStored);
}

void ViewerTablesTest::storeHours(const QDateTime &first, int count)
{
    // A packet holds at most 65536 bytes.
    constexpr int kPerPacket = 1000;
    // For 1464 hours this sends 1000 and then 464; sent + i runs on across the packets, so the
    // second begins with hour 1000 and volume 1001.
    for (int sent = 0; sent < count; sent += kPerPacket) {
        const QByteArray hours = records(std::min(kPerPacket, count - sent), [&](int i) {
            return adapter::test::PeriodRecordBuilder("hour", 'h')
                .start(first.addSecs(3600 * (sent + i)))
                .value("Rasx", float(sent + i + 1))
                .bytes();
        });
        ASSERT_EQ(sendPacket('h', 1, 1, hours), adapter::PacketIntake::kStored);
    }
}

void ViewerTablesTest::storeRecords(int computer, char letter, const char *decoder,
                                    const std::vector<HourValues> &records)
{
    std::vector<QByteArray> bytes;
    for (const HourValues &r : records) {
        adapter::test::PeriodRecordBuilder record(decoder, letter);
        record.start(r.start);
        using Kind = adapter::period::PeriodEnd::Kind;
        // The layout says how a period's end is recorded: as a time of day, where 60 minutes from
        // 23:30 give 0:30 with the date dropped, as a length in minutes, or not at all. Decoder
        // and letter must have a layout.
        const Kind end = adapter::period::layoutOf(decoder, letter)->end.kind;
        if (end == Kind::EndTime)
            record.end(r.start.addSecs(60 * r.minutes).time());
        else if (end == Kind::Length)
            record.length(r.minutes);
        record.value("Rasx", r.volume).value("Perep", r.dp).value("Davl", r.pressure).value("Temp", r.temperature);
        if (r.density != 0)
            record.value("Plotn", r.density);
        if (r.heat != 0)
            record.value("Teplo", r.heat).value("Energy", r.energy);
        // A Cosvari cycle record is its operative record and one byte more.
        const bool cosvariCycle = letter == 'k' && std::strncmp(decoder, "hourCorr", 8) != 0;
        bytes.push_back(record.bytes() + QByteArray(cosvariCycle ? 1 : 0, '\0'));
    }
    ASSERT_EQ(sendPacket(letter, 1, computer, recordsOf(bytes)), adapter::PacketIntake::kStored) << decoder;
}

void ViewerTablesTest::storeDaily(int computer, const char *decoder, const std::vector<DailyValues> &days)
{
    std::vector<QByteArray> bytes;
    for (const DailyValues &d : days) {
        adapter::test::DailyRecordBuilder record(decoder);
        record.start(d.start).value("Rasx", d.volume).value("Perep", d.work);
        if (d.qsu != 0 || d.qru != 0)
            record.value("QSU", d.qsu).value("QRU", d.qru);
        if (d.counter != 0)
            record.value("SchF", d.counter);
        bytes.push_back(record.bytes());
    }
    ASSERT_EQ(sendPacket('d', 1, computer, recordsOf(bytes)), adapter::PacketIntake::kStored) << decoder;
}

void ViewerTablesTest::storeNetworkHours(int run, const std::vector<HourValues> &records)
{
    for (const HourValues &r : records)
        ASSERT_EQ(sendNetworkPacket(kSerial, networkHeader(run, 'r') + networkRecord(2, r.start, r.volume)),
                  adapter::PacketIntake::kStored);
}

void ViewerTablesTest::storeNetworkDay(int run, const QDateTime &start, float volume)
{
    ASSERT_EQ(sendNetworkPacket(kSerial, networkHeader(run, 'd') + networkRecord(1, start, volume)),
              adapter::PacketIntake::kStored);
}

void ViewerTablesTest::storeAlarm(int computer, const QDateTime &when, int code)
{
    const QByteArray record = adapter::test::eventRecord(adapter::events::alarm13, 13, adapter::timelayouts::kMdyHms,
                                                         when, {{"T_Avar", code}});
    ASSERT_EQ(sendPacket('a', 1, computer, record), adapter::PacketIntake::kStored);
}

void ViewerTablesTest::storeIntervention(int computer, const QDateTime &when)
{
    const QByteArray record =
        adapter::test::eventRecord(adapter::events::intervention, 16, adapter::timelayouts::kMdyHms, when, {});
    ASSERT_EQ(sendPacket('u', 1, computer, record), adapter::PacketIntake::kStored);
}

using adapter::test::RawRecord;

// The arguments vary bytes 17, 59, 65, 66 and 148, the rest is fixed. 0xEA is 1110 1010, whose
// lowest five bits 01010 give the 10.
QByteArray ViewerTablesTest::mireldaIdent(int firmware, int board, int flags, int b153, int algorithm)
{
    return RawRecord(200)
        .byte(0, 1)
        .dos(1, QStringLiteral("Нитка 1"))
        .byte(17, flags)
        .byte(58, 0xEA) // bits 0-4: 10 o'clock
        .byte(59, firmware)
        .byte(64, 0x02) // b4
        .byte(65, board)
        .byte(66, algorithm)
        .byte(67, 0x00) // run 1: gas, density not measured
        .byte(148, b153)
        .byte(149, 0x08) // accumulated totals
        .bytes();
}

QByteArray ViewerTablesTest::currentRecord(const QDateTime &time, const QVariantMap &readings, bool halfSecond)
{
    namespace C = adapter::current;
    QByteArray record(C::mgnov::kBytesRead, '\0');
    for (auto reading = readings.begin(); reading != readings.end(); ++reading) {
        // Rez takes four bytes that hold an integer or a float: an int value is written as int32,
        // any other as a float, so the caller's type matters.
        if (reading.key() == QLatin1String("Rez") && reading.value().typeId() == QMetaType::Int)
            adapter::test::putInt32(record, C::mgnov::kRez, reading.value().toInt());
        else if (reading.key() == QLatin1String("Rez"))
            adapter::test::putFloat(record, C::mgnov::kRez, reading.value().toFloat());
        for (const C::FloatField &field : C::mgnovFloats()) {
            if (reading.key() == QLatin1String(field.column)) {
                adapter::test::putFloat(record, field.offset, reading.value().toFloat());
            }
        }
    }
    // Every marked reading valid and measured (the flag bits of its lowest byte):
    // the marks are blanks.
    for (const C::MarkField &mark : C::mgnovMarks())
        record[mark.offset] = char(quint8(record[mark.offset]) | 0x03);
    const QDate date = time.date();
    const QTime clock = time.time();
    // The order is month, day, year since 2000, then the clock: June 10 2025 10:30:15 is 6, 10,
    // 25, 10, 30, 15.
    const int bytes[] = {date.month(), date.day(), date.year() - 2000, clock.hour(), clock.minute(), clock.second()};
    for (int i = 0; i < 6; ++i)
        record[C::mgnov::kTimeAt + i] = char(bytes[i]);
    // Added with OR after the time bytes are in, so the bit neither wipes the byte nor is
    // overwritten by the loop.
    if (halfSecond)
        record[C::mgnov::kSecondAt] = char(quint8(record[C::mgnov::kSecondAt]) | C::mgnov::kHalfSecond);
    return record;
}

void ViewerTablesTest::storeCurrent(int computer, const QDateTime &time, const QVariantMap &readings, bool halfSecond)
{
    ASSERT_EQ(sendPacket('c', 1, computer, currentRecord(time, readings, halfSecond)), 0);
}

// Ten floats lie four bytes apart from 16 to 52, and the six raw bytes from 69 end the record at
// its 75. Density is the one value a test chooses.
QByteArray ViewerTablesTest::mireldaStatic(float density)
{
    // statkor: the floats of a method 0 orifice, the cells and the tapping.
    return RawRecord(75)
        .real(16, density)  // Plotn
        .real(20, 1.25f)    // Co2
        .real(24, 2.5f)     // No2
        .real(28, 300)      // DTrub
        .real(32, 150.5f)   // DSu
        .real(36, 101.25f)  // AtPres
        .real(40, 0.0625f)  // Otsech
        .real(44, 1.67e-5f) // SBeta
        .real(48, 1.12e-5f) // PBeta
        .real(52, 0.1f)     // Rough
        .byte(56, 1)        // LowCell
        .byte(57, 4)        // HighCell
        .real(60, 38.25f)   // U_Tsg
        .real(64, 1.5f)     // DPsw
        .byte(68, 1)        // Otbor
        .raw(69, QByteArray::fromHex("060E190B1E0F"))
        .bytes();
}

} // namespace qm::viewer::test
