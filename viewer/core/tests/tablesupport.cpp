#include "viewer/core/tests/tablesupport.h"

#include "platform/archive/archive.h"
#include "viewer/core/arcsearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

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

tarvenix::Tarvenix iniOf(const QString &home)
{
    return tarvenix::Tarvenix(QDir(home).filePath(QString::fromLatin1(tarvenix::kFileName)));
}

} // namespace

Databases databasesOf(const QString &home)
{
    Databases databases = Databases::fromSettings(iniOf(home));
    tables::Options options = databases.varpel.options();
    options.busyTimeout = 200ms;
    for (tables::Database *database : {&databases.varpel, &databases.reserve, &databases.work, &databases.arcTemp})
        *database = tables::Database(database->folder(), options);
    return databases;
}

MonthArchives monthArchivesOf(const QString &home)
{
    return MonthArchives::fromSettings(iniOf(home));
}

void archiveMonth(const tables::Database &live, const QString &table, QDate month, const QString &archiveFolder)
{
    const QDate first(month.year(), month.month(), 1);
    const QVariantList bounds = {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
    QTemporaryDir scratch;
    const tables::Database monthTable(scratch.path(), live.options());
    live.copy(table, monthTable, table);
    tables::Query(monthTable, QStringLiteral("DELETE FROM {%1} WHERE NOT (Dat >= ? AND Dat < ?)").arg(table), bounds)
        .exec();
    archive::moveIntoNewArchive(QDir(archiveFolder).filePath(MonthArchiveSearch::archiveName(table, first)), kPassword,
                                monthTable.filePath(table));
    tables::Query(live, QStringLiteral("DELETE FROM {%1} WHERE Dat >= ? AND Dat < ?").arg(table), bounds).exec();
}

void useArchiverStandIn(const QString &home, const QByteArray &script)
{
    const QString folder = QDir(home).filePath(QStringLiteral("programs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(folder));
    if (script.isEmpty())
        return;
    QFile file(QDir(folder).filePath(QStringLiteral("winrar")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

WriterElsewhere::WriterElsewhere(const QString &file, Lock lock)
{
    sqlite_.start(QStringLiteral("sqlite3"), {file});
    EXPECT_TRUE(sqlite_.waitForStarted());
    sqlite_.write(lock == Lock::Write ? "BEGIN IMMEDIATE;\n" : "PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\n");
    sqlite_.write("SELECT 'held';\n");
    while (!sqlite_.readAllStandardOutput().contains("held") && sqlite_.waitForReadyRead(10000)) {
    }
}

WriterElsewhere::~WriterElsewhere()
{
    sqlite_.write("ROLLBACK;\n.quit\n");
    sqlite_.closeWriteChannel();
    sqlite_.waitForFinished();
}

QList<QVariant> column(tables::Query &rows, const char *name)
{
    QList<QVariant> values;
    for (bool more = rows.first(); more; more = rows.next())
        values.append(rows.field(QLatin1String(name)).asVariant());
    return values;
}

void ViewerTablesTest::SetUp()
{
    PeriodIntakeTest::SetUp();
    startWith("[Files]\nBase_Path=c:\\base\nBase_Rez=c:\\rez\nArch_Path=c:\\arc\n");
    ASSERT_TRUE(QDir().mkpath(archiveFolder()));
    preparePipe(1, "type=tarvenix\n", adapter::test::identOf(0, 0, 0, {{"KontrH", QTime(9, 0)}, {"Period", 60}}));
}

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

} // namespace qm::viewer::test
