// Calling-in records stored end to end: devices on loopback TCP, the real network
// server, packet buffer (its pause after each record 0 ms, and 1 ms) and
// adapter, against a bare program that stores the same rows into SQLite with the
// same durability (a log, synchronous = FULL, a look for the row first, one
// transaction per record), in turns. Each round's devices send a day of hourly
// records each; the bare side then stores the rows the adapter wrote. Twice: with
// reserve copies off, and on with an hourly table of 288 000 rows (a site of about
// 30 pipes after a year), where the bare side writes the row into the table and
// into its copy, each of 288 000 rows. Prints each round's ratio (bare time over
// the road's) and their median. Goals: 0.30 with copies off, 0.25 with them on,
// 0.25 with copies off and a pause of 1 ms, where one record is in flight at a time.
#include "adapter/declarations/livetables.h"
#include "packetbuf/tests/road.h"
#include "platform/tables/query.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qm::packetbuf::test {
namespace {

constexpr int kDevices = 20;
constexpr int kHours = 24;
constexpr int kRounds = 4; // the first one not counted
constexpr int kSiteRows = 288000;
const QString kTable = QStringLiteral("rour");

// A bare program's table file: every statement prepared once.
class BareTable {
  public:
    explicit BareTable(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
        sqlite3_prepare_v2(db_, "SELECT 1 FROM rour WHERE N_QorNit = ? AND Nitka = ? AND Dat = ?", -1, &look_,
                           nullptr);
    }
    ~BareTable()
    {
        sqlite3_finalize(look_);
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    BareTable(const BareTable &) = delete;
    BareTable &operator=(const BareTable &) = delete;

    // The row in one transaction of its own, unless the table holds its key.
    void store(const QStringList &columns, const std::vector<QByteArray> &row)
    {
        if (!insert_) {
            const QByteArray sql = "INSERT INTO rour (" + columns.join(QLatin1Char(',')).toUtf8() + ") VALUES (?" +
                                   QByteArray(",?").repeated(columns.size() - 1) + ")";
            sqlite3_prepare_v2(db_, sql.constData(), -1, &insert_, nullptr);
        }
        exec("BEGIN IMMEDIATE");
        for (int key = 0; key < 3; ++key)
            bind(look_, key, row[std::size_t(columns.indexOf(QLatin1String(kKey[key])))]);
        const bool stored = sqlite3_step(look_) == SQLITE_ROW;
        sqlite3_reset(look_);
        if (!stored) {
            for (int column = 0; column < int(row.size()); ++column)
                bind(insert_, column, row[std::size_t(column)]);
            sqlite3_step(insert_);
            sqlite3_reset(insert_);
        }
        exec("COMMIT");
    }

  private:
    static constexpr const char *kKey[] = {"N_QorNit", "Nitka", "Dat"};

    static void bind(sqlite3_stmt *statement, int column, const QByteArray &value)
    {
        if (value.isNull())
            sqlite3_bind_null(statement, column + 1);
        else
            sqlite3_bind_text(statement, column + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    void exec(const char *sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    sqlite3 *db_ = nullptr;
    sqlite3_stmt *look_ = nullptr;
    sqlite3_stmt *insert_ = nullptr;
};

// The machine's load averages, as the kernel gives them.
QByteArray machineLoad()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    return loadavg.open(QIODevice::ReadOnly) ? loadavg.readLine().trimmed() : QByteArray("unknown");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class CallingInBench : public RoadTest {
  protected:
    // The rows the adapter stored for the devices from `first` on, as the bare
    // program gives them to SQLite: every field as text, in table order.
    std::vector<std::vector<QByteArray>> rowsOf(std::uint32_t first, QStringList *columns) const
    {
        tables::Query rows(liveTables(),
                           QStringLiteral("SELECT * FROM {%1} WHERE N_QorNit >= ? AND N_QorNit < ? ORDER BY rowid")
                               .arg(kTable),
                           {first, first + kDevices});
        rows.open();
        columns->clear();
        for (int column = 0; column < rows.columnCount(); ++column)
            columns->append(rows.columns()[std::size_t(column)].name);
        std::vector<std::vector<QByteArray>> found;
        for (bool more = rows.first(); more; more = rows.next()) {
            std::vector<QByteArray> &row = found.emplace_back();
            for (int column = 0; column < rows.columnCount(); ++column) {
                const tables::ConstField field = rows.field(column);
                row.push_back(field.isNull() ? QByteArray() : rows.field(column).asString().toUtf8());
            }
        }
        return found;
    }

    qint64 storedRows(std::uint32_t first) const
    {
        tables::Query count(liveTables(),
                            QStringLiteral("SELECT count(*) FROM {%1} WHERE N_QorNit >= ? AND N_QorNit < ?").arg(kTable),
                            {first, first + kDevices});
        count.open();
        return count.field(0).asInt64();
    }

    // The hourly table with `rows` rows of other pipes, before the adapter starts.
    void fillSite(int rows) const
    {
        const tables::Database live = liveTables();
        adapter::LiveTables(live, QStringLiteral("_kQ_")).Creat(kTable);
        tables::Table table = live.open(kTable);
        tables::Transaction transaction(table);
        for (int row = 0; row < rows; ++row) {
            table.append();
            table.field("N_QorNit").setInt(1 + row % 30);
            table.field("Nitka").setInt(1);
            table.field("Dat").setDateTime(QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * (row / 30)));
            table.field("Rasx").setDouble(row);
            table.post();
        }
        transaction.commit();
    }

    void run(bool reserveCopies, int pauseMs, double goal)
    {
        std::printf("machine load before: %s\n", machineLoad().constData());
        qputenv("QUELMAR_RECORD_PAUSE_MS", QByteArray::number(pauseMs));
        const std::uint32_t first = 50001;
        const Fleet all{first, kDevices * kRounds, kHours, "r"};
        ASSERT_TRUE(QDir().mkpath(liveTables().folder()));
        if (reserveCopies)
            fillSite(kSiteRows);
        // The bare program's tables: the same table (and its copy) before the first record.
        const QString bare = QDir(homeDir()).filePath(QStringLiteral("bare"));
        ASSERT_TRUE(QDir().mkpath(bare));
        const QStringList bareFiles = reserveCopies ? QStringList{QStringLiteral("rour.DB"), QStringLiteral("rez.DB")}
                                                    : QStringList{QStringLiteral("rour.DB")};
        if (!reserveCopies)
            adapter::LiveTables(liveTables(), QStringLiteral("_kQ_")).Creat(kTable);
        for (const QString &file : bareFiles)
            ASSERT_TRUE(QFile::copy(liveTables().filePath(kTable), QDir(bare).filePath(file)));
        startRoad(RoadEnd::Kalmet, all, {reserveCopies, false});

        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            const Fleet fleet{first + std::uint32_t(round * kDevices), kDevices, kHours, "r"};
            QElapsedTimer road;
            road.start();
            const auto devices = startDevices(fleet);
            // Devices are answered once their messages are in the ring; the rows come after.
            QElapsedTimer looked;
            ASSERT_TRUE(pumpUntil(
                [&] {
                    if (looked.isValid() && looked.elapsed() < 50)
                        return false;
                    looked.start();
                    return storedRows(fleet.first) == kDevices * kHours;
                },
                300s));
            const double roadSeconds = double(road.nsecsElapsed()) / 1e9;

            QStringList columns;
            const auto rows = rowsOf(fleet.first, &columns);
            ASSERT_EQ(int(rows.size()), kDevices * kHours);
            QElapsedTimer same;
            same.start();
            {
                std::vector<std::unique_ptr<BareTable>> tables;
                for (const QString &file : bareFiles)
                    tables.push_back(std::make_unique<BareTable>(QDir(bare).filePath(file)));
                for (const auto &row : rows) {
                    for (const auto &table : tables)
                        table->store(columns, row);
                }
            }
            const double bareSeconds = double(same.nsecsElapsed()) / 1e9;
            std::printf("  round %d: the road %.2f ms a row, bare %.2f ms a row: %.3f%s\n", round,
                        1000 * roadSeconds / double(rows.size()), 1000 * bareSeconds / double(rows.size()),
                        bareSeconds / roadSeconds, round == 0 ? " (not counted)" : "");
            if (round > 0)
                ratios.push_back(bareSeconds / roadSeconds);
        }
        std::printf("callingin, pause %d ms, reserve copies %s%s: ratio %.3f (%.3f–%.3f), goal %.2f\n", pauseMs,
                    reserveCopies ? "on" : "off", reserveCopies ? ", hourly table of 288 000 rows" : "",
                    median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), goal);
        std::printf("machine load after: %s\n", machineLoad().constData());
        std::fflush(stdout);
    }
};

TEST_F(CallingInBench, ReserveCopiesOff)
{
    run(false, 0, 0.30);
}

TEST_F(CallingInBench, ReserveCopiesOnWithASiteTable)
{
    run(true, 0, 0.25);
}

TEST_F(CallingInBench, PauseOf1msReserveCopiesOff)
{
    run(false, 1, 0.25);
}

} // namespace
} // namespace qm::packetbuf::test
