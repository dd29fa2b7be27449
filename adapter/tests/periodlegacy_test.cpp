// The monthly files of the older dispatch program for operative, hourly and cycle
// records, through the adapter's intake: each record is built from nothing of the
// one before, the hourly files carry the letter 'g', and a file the older program
// holds costs its record only.
#include "adapter/tests/periodsupport.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::adapter::test {
namespace {

// LegacyPeriodRecord: month, day, year − 2000, start hour, start minute; volume;
// start second, end hour, end minute, end second; differential pressure, pressure,
// temperature, density (floats, little-endian).
class PeriodLegacyFiles : public PeriodIntakeTest {
  protected:
    void SetUp() override
    {
        PeriodIntakeTest::SetUp();
        startWith("[Files]\nBase_Path=c:\\base\ntembrinlib=c:\\tembrin\n[view]\nTembrinFiles=1\n");
        preparePipe(7, "type=mirelda\n", identOf(2, 300, 5));
        preparePipe(6, "type=mirelda\n", identOf(2, 450, 5));
        preparePipe(8, "type=tarvenix\n", identOf(0, 0, 0));
        preparePipe(9, "type=cosvari\n", identOf(3, 31, 1));
    }

    QString legacyPath(const char *name) const { return inHome(QStringLiteral("tembrin/") + QLatin1String(name)); }

    QByteArray legacyFile(const char *name) const
    {
        QFile file(legacyPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toHex(' ') : QByteArray("(missing)");
    }
};

// Start 09:30:15, end 10:45:05 with the event bits, flags in the values.
const QByteArray kMirelda = recordOf(29, {{0, "06 0A 18 09 1E 0F 6A 2D 05"},
                                          {9, "00 E4 40 46"},
                                          {13, "01 00 C0 3F"},
                                          {17, "03 00 20 40"},
                                          {21, "00 00 20 41"},
                                          {25, "02 00 40 3F"}});

TEST_F(PeriodLegacyFiles, OperativeHourlyAndCycleRecordsOfEachLayout)
{
    const QByteArray tarvenix = recordOf(29, {{0, "06 0A 18 0A 28"},
                                              {5, "00 E4 40 46"},
                                              {9, "11 22 33 44"},
                                              {13, "00 00 C0 3F"},
                                              {17, "01 00 20 40"},
                                              {21, "02 00 20 41"},
                                              {25, "03 00 40 3F"}});
    // 23:00: the hour's end is 00:00.
    const QByteArray rour45 = recordOf(30, {{0, "18 86 10 17"},
                                            {4, "00 00 7A 43"},
                                            {8, "01 00 C0 3F"},
                                            {12, "03 00 20 40"},
                                            {16, "00 00 20 41"},
                                            {20, "01 00 40 3F"}});
    const QByteArray rourCVN = recordOf(
        21, {{0, "06 13 18 17 3C"}, {5, "00 E4 40 46"}, {9, "00 00 C0 3F"}, {13, "01 00 20 40"}, {17, "02 00 20 41"}});
    const QByteArray cycleCVN = recordOf(
        23,
        {{0, "06 0F 18 0E 00 0A"}, {6, "00 E4 40 46"}, {10, "00 00 C0 3F"}, {14, "01 00 20 40"}, {18, "02 00 20 41"}});

    ASSERT_EQ(sendPacket('h', 1, 7, kMirelda), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('r', 1, 7, kMirelda), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('k', 1, 7, kMirelda), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('h', 1, 8, tarvenix), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('r', 1, 6, rour45), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('r', 1, 9, rourCVN), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('k', 1, 9, cycleCVN), PacketIntake::kStored);

    // The Mirelda values as the device gives them, flag bits included.
    const QByteArray mirelda("06 0a 18 09 1e 00 e4 40 46 0f 0a 2d 05 01 00 c0 3f 03 00 20 40 00 00 20 41 02 00 40 3f");
    EXPECT_EQ(legacyFile("s007r1h.624"), mirelda);
    EXPECT_EQ(legacyFile("s007r1g.624"), mirelda) << "hourly files carry the letter g";
    EXPECT_EQ(legacyFile("s007r1k.624"), "(missing)") << "Mirelda cycles keep no file";
    EXPECT_EQ(legacyFile("s008r1h.624"), tarvenix.toHex(' ')) << "the Tarvenix record as it is";
    // The whole hour to the next, the marked values without their flag bits.
    EXPECT_EQ(legacyFile("s006r1g.624"),
              "06 10 18 17 00 00 00 7a 43 00 00 00 00 00 00 c0 3f 00 00 20 40 00 00 20 41 00 00 40 3f");
    // The whole hour to the hour of its end, on the next day; no density.
    EXPECT_EQ(legacyFile("s009r1g.624"),
              "06 13 18 17 00 00 e4 40 46 00 00 00 00 00 00 c0 3f 01 00 20 40 02 00 20 41 00 00 00 00");
    EXPECT_EQ(legacyFile("s009r1k.624"),
              "06 0f 18 0e 00 00 e4 40 46 00 0e 0a 00 00 00 c0 3f 01 00 20 40 02 00 20 41 00 00 00 00");
}

// A firmware 45 record sets no start second or end time of its own: it gets 0 and
// the end of its row, never what a record before it held.
TEST_F(PeriodLegacyFiles, EachRecordIsBuiltFromNothingOfTheOneBefore)
{
    const QByteArray hour45 = recordOf(26, {{0, "18 46 0C 17 1E 3C"},
                                            {6, "00 00 C8 42"},
                                            {10, "01 00 C0 3F"},
                                            {14, "03 00 20 40"},
                                            {18, "00 00 20 41"},
                                            {22, "01 00 40 3F"}});
    ASSERT_EQ(sendPacket('h', 1, 7, kMirelda), PacketIntake::kStored);
    ASSERT_EQ(sendPacket('h', 1, 6, hour45), PacketIntake::kStored);

    EXPECT_EQ(legacyFile("s006r1h.624"),
              "06 0c 18 17 1e 00 00 c8 42 00 00 1e 00 01 00 c0 3f 03 00 20 40 00 00 20 41 01 00 40 3f");
}

// The older program holds the file through every try: the record is given up after
// a bounded number of tries, and the rows are stored.
TEST_F(PeriodLegacyFiles, AFileHeldByTheOlderProgramCostsItsRecordOnly)
{
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("tembrin"))));
    const int held = ::open(QFile::encodeName(legacyPath("s007r1h.624")).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    LogCapture log(lcAdapter());

    EXPECT_EQ(sendPacket('h', 1, 7, kMirelda), PacketIntake::kStored);
    ::close(held);
    EXPECT_EQ(rowsOf(QStringLiteral("hour1"), 71).size(), 1);
    EXPECT_EQ(legacyFile("s007r1h.624"), QByteArray());
    EXPECT_TRUE(log.contains(QStringLiteral("held by another program (3 attempts)")));
}

} // namespace
} // namespace qm::adapter::test
