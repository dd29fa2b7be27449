// The daily files of the older dispatch program, through the adapter's intake: the
// stretches of one metering day merge into one record, a damaged or empty file never
// keeps the rows out, and each record is built from nothing of the one before.
#include "adapter/tests/dailysupport.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::adapter::test {
namespace {

QDateTime at(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

class DailyLegacyFiles : public DailyIntakeTest {
  protected:
    void SetUp() override
    {
        DailyIntakeTest::SetUp();
        startWith("[Files]\nBase_Path=c:\\base\ntembrinlib=c:\\tembrin\n[view]\nTembrinFiles=1\n");
        writeOmbrel("[qor7]\ntype=mirelda\n[qor8]\ntype=tarvenix\n[qor9]\ntype=cosvari\n");
        // Firmware 30 (stretches end on the next day), contract hour 9:00.
        putIdent(71, {{"TypeTV", 2}, {"TypDan", 300}, {"NPlat", 5}, {"KontrH", QTime(9, 0)}});
    }

    // A stretch of the Mirelda protocol, values as the device gives them.
    static QByteArray stretch(const QDateTime &start, QTime end, float volume, float differential, float pressure,
                              float temperature, float density)
    {
        return DailyRecordBuilder("SytkiCorr")
            .start(start)
            .end(end)
            .value("Rasx", volume)
            .value("Perep", differential)
            .value("Davl", pressure)
            .value("Temp", temperature)
            .value("Plotn", density)
            .bytes();
    }

    QString legacyPath(const char *name) const { return inHome(QStringLiteral("tembrin/") + QLatin1String(name)); }

    QByteArray legacyFile(const char *name) const
    {
        QFile file(legacyPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    void writeLegacyFile(const char *name, const QByteArray &bytes) const
    {
        QFile file(legacyPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// LegacyDayRecord: month, day, year − 2000; volume; start hour, minute; end hour,
// minute; differential pressure, pressure, temperature, density (floats, little-endian).
TEST_F(DailyLegacyFiles, StretchesOfOneMeteringDayEndInOneRecord)
{
    const QByteArray packet = stretch(at(2024, 6, 10, 9), QTime(15, 0), 100, 2, 4, 10, 0.75f) +
                              stretch(at(2024, 6, 11, 3), QTime(9, 0), 50, 4, 8, 20, 0.5f) +
                              stretch(at(2024, 6, 11, 10), QTime(12, 30), 25, 1, 2, 4, 0.5f);

    EXPECT_EQ(sendPacket('d', 1, 7, packet), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sutki"), 71).size(), 3);
    EXPECT_EQ(legacyFile("s007r1d.624").toHex(' '),
              // 10 June: the volumes added, the means of the values, the end of the second stretch.
              QByteArray("06 0a 18 00 00 16 43 09 00 09 00 00 00 40 40 00 00 c0 40 00 00 70 41 00 00 40 3f "
                         // 11 June from 10:00: a metering day of its own.
                         "06 0b 18 00 00 c8 41 0a 00 0c 1e 00 00 80 3f 00 00 00 40 00 00 80 40 00 00 00 3f"));
}

TEST_F(DailyLegacyFiles, ADamagedFileIsLeftAloneAndTheRowsAreStored)
{
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("tembrin"))));
    QByteArray damaged(27, '\0');
    damaged[0] = char(13);
    writeLegacyFile("s007r1d.624", damaged);
    LogCapture log(lcAdapter());

    EXPECT_EQ(sendPacket('d', 1, 7, stretch(at(2024, 6, 10, 9), QTime(15, 0), 100, 2, 4, 10, 0.75f)),
              PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("sutki"), 71).size(), 1);
    EXPECT_EQ(legacyFile("s007r1d.624"), damaged);
    EXPECT_TRUE(log.contains(QStringLiteral("the daily file's last record is damaged (month 13, day 0)")));
}

// The older program holds the file through every try: the merge is given up after
// a bounded number of tries, and the rows are stored.
TEST_F(DailyLegacyFiles, AFileHeldByTheOlderProgramCostsTheMergeOnly)
{
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("tembrin"))));
    const int held = ::open(QFile::encodeName(legacyPath("s007r1d.624")).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    LogCapture log(lcAdapter());

    EXPECT_EQ(sendPacket('d', 1, 7,
                         stretch(at(2024, 6, 10, 9), QTime(15, 0), 100, 2, 4, 10, 0.75f) +
                             stretch(at(2024, 6, 11, 10), QTime(12, 0), 50, 2, 4, 10, 0.75f)),
              PacketIntake::kStored);
    ::close(held);
    EXPECT_EQ(rowsOf(QStringLiteral("sutki"), 71).size(), 2);
    EXPECT_TRUE(legacyFile("s007r1d.624").isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("held by another program (3 attempts)")));
}

TEST_F(DailyLegacyFiles, AnEmptyFileTakesTheRecordOfTheStretch)
{
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("tembrin"))));
    writeLegacyFile("s007r1d.624", {});

    EXPECT_EQ(sendPacket('d', 1, 7, stretch(at(2024, 6, 10, 9), QTime(15, 0), 100, 2, 4, 10, 0.75f)),
              PacketIntake::kStored);
    EXPECT_EQ(legacyFile("s007r1d.624").toHex(' '),
              QByteArray("06 0a 18 00 00 c8 42 09 00 0f 00 00 00 00 40 00 00 80 40 00 00 20 41 00 00 40 3f"));
}

// The Tarvenix record goes to the file as the device gave it; the Cosvari record is
// built with the contract hour as start and end and no density, whatever the record
// written before it held.
TEST_F(DailyLegacyFiles, TarvenixAndCosvariRecordsAfterAStretch)
{
    putIdent(81, {{"TypeTV", 0}, {"KontrH", QTime(9, 0)}});
    putIdent(91, {{"TypeTV", 3}, {"TypDan", 30}, {"NPlat", 1}, {"KontrH", QTime(10, 0)}});
    const QByteArray tarvenix = recordOf(27, {{0, "03 0C 05"},
                                              {3, "00 E4 40 46"},
                                              {7, "11 22 33 44"},
                                              {11, "00 00 C0 3F"},
                                              {15, "01 00 20 40"},
                                              {19, "02 00 20 41"},
                                              {23, "03 00 40 3F"}});
    const QByteArray dravonel = recordOf(31, {{0, "06 29 18"},
                                              {3, "00 E4 40 46"},
                                              {7, "11 22 33 44"},
                                              {11, "01 00 C0 3F"},
                                              {15, "00 00 20 40"},
                                              {19, "03 00 20 41"},
                                              {23, "00 00 40 3F"},
                                              {27, "55 66 77 88"}});

    EXPECT_EQ(sendPacket('d', 1, 7, stretch(at(2024, 6, 10, 9), QTime(15, 0), 100, 2, 4, 10, 0.75f)),
              PacketIntake::kStored);
    EXPECT_EQ(sendPacket('d', 1, 8, tarvenix), PacketIntake::kStored);
    EXPECT_EQ(sendPacket('d', 1, 9, dravonel, 1), PacketIntake::kStored);

    EXPECT_EQ(legacyFile("s008r1d.305"), tarvenix);
    EXPECT_EQ(legacyFile("s009r1d.624").toHex(' '),
              QByteArray("06 09 18 00 e4 40 46 0a 00 0a 00 01 00 c0 3f 00 00 20 40 03 00 20 41 00 00 00 00"));
}

} // namespace
} // namespace qm::adapter::test
