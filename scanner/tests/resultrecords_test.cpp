#include "scanner/results/resultrecords.h"

#include "replyfixture.h"
#include "scanner/channel/channel.h"
#include "scannerfixture.h"

#include <cstring>

namespace qm::scanner {
namespace {

constexpr int kComputer = 1005;

class ResultRecords : public testing::ScannerHome {
  protected:
    // Computer 1005 with `keys`, and a request of `letter` set with `begin`
    // (years after 2000) while [groups] recent = 1.
    void computer(const char *keys, char letter, RequestPeriod begin = {})
    {
        writeIni(QStringLiteral("[qor1005]\ncom=1\nconnect=DIRECT\nbaudRate=9600\n") + QString::fromLatin1(keys));
        channel = makeChannel();
        ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
        channel->SetRequest(1, letter, true, begin);
        channel->work().acceptAllRecords = false;
    }
    static RequestPeriod begins(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return {minute, second, month, day, year, hour, 0, 0, 0, 0, 0};
    }
    bool newer(std::initializer_list<int> stamp) const
    {
        std::vector<std::uint8_t> record(64, 0);
        std::copy(stamp.begin(), stamp.end(), record.begin());
        return RecordIsNewer(*channel, record.data());
    }
    void setReply(const char *fixture)
    {
        const QByteArray frame = testing::parseReplyFixture(QString::fromUtf8(fixture));
        std::memcpy(channel->GetReplyFrame(), frame.constData(), static_cast<std::size_t>(frame.size()));
    }

    std::unique_ptr<CChannel> channel;
};

// With [groups] recent = 1 a record is sent when it is later than the begin; a
// Tarvenix daily record of the begin day is not sent again, a Mirelda one is when
// its hour is later.
TEST_F(ResultRecords, RecordsLaterThanTheBegin)
{
    computer("type=TARVENIX\n", 'd', begins(24, 5, 10, 9));
    EXPECT_FALSE(newer({5, 10, 24, 23, 0, 0})); // the begin day, a later hour
    EXPECT_TRUE(newer({5, 11, 24, 0, 0, 0}));
    EXPECT_FALSE(newer({5, 9, 24, 23, 0, 0}));

    computer("type=MIRELDA\nnVersPO=30\n", 'd', begins(24, 5, 10, 9));
    EXPECT_TRUE(newer({5, 10, 24, 10, 0, 0}));
    EXPECT_FALSE(newer({5, 10, 24, 9, 0, 0}));   // the begin itself
    EXPECT_TRUE(newer({5, 0xCA, 24, 10, 0, 0})); // the day in its low five bits: 10

    computer("type=COSVARI\n", 'r', begins(24, 5, 10, 9));
    EXPECT_FALSE(newer({5, 10, 24, 9, 30, 0})); // the begin hour
    EXPECT_TRUE(newer({5, 10, 24, 10, 0, 0}));

    computer("type=TARVENIX\n", 'h', begins(24, 5, 10, 9, 15));
    EXPECT_FALSE(newer({5, 10, 24, 9, 15, 40})); // the begin minute
    EXPECT_TRUE(newer({5, 10, 24, 9, 16, 0}));

    // Two-digit years below 50 lie after those from 50: 2001 is later than 1999.
    computer("type=TARVENIX\n", 'd', begins(99, 12, 31));
    EXPECT_TRUE(newer({1, 1, 1, 0, 0, 0}));
    EXPECT_FALSE(newer({12, 30, 99, 0, 0, 0}));

    // Records of firmware 45 begin with the year.
    computer("type=MIRELDA\nnVersPO=45\n", 'r', begins(24, 5, 10, 9));
    EXPECT_TRUE(newer({24, 5, 10, 10, 0, 0}));
    EXPECT_FALSE(newer({24, 5, 10, 8, 0, 0}));

    // With recent = 0 the worker lets every record pass.
    channel->work().acceptAllRecords = true;
    EXPECT_TRUE(newer({24, 5, 10, 8, 0, 0}));
}

// A begin that is the pipe's start, not a stored record: the record at it is sent,
// a Tarvenix daily record of the begin day too.
TEST_F(ResultRecords, TheRecordAtThePipesStartIsSent)
{
    computer("type=MIRELDA\nnVersPO=30\n", 'r', begins(24, 5, 1));
    channel->work().beginIsPipeStart = true;
    EXPECT_TRUE(newer({5, 1, 24, 0, 0, 0}));
    EXPECT_FALSE(newer({4, 30, 24, 23, 0, 0}));

    computer("type=TARVENIX\n", 'd', begins(24, 5, 1));
    channel->work().beginIsPipeStart = true;
    EXPECT_TRUE(newer({5, 1, 24, 0, 0, 0}));
    channel->SetRequest(1, 'd', true, begins(24, 5, 1)); // a new request forgets it
    EXPECT_FALSE(newer({5, 1, 24, 0, 0, 0}));
}

TEST_F(ResultRecords, ControllerRecordsBeginWithTheYear)
{
    computer("type=PELMARK\nnVersPO=6\n", 'H', begins(24, 5, 10, 9));
    std::uint8_t later[6] = {24, 5, 10, 10, 0, 0};
    std::uint8_t same[6] = {24, 5, 10, 9, 0, 0};
    EXPECT_TRUE(ControllerRecordIsNewer(*channel, later));
    EXPECT_FALSE(ControllerRecordIsNewer(*channel, same));
}

// The begin the records are held against is the one the request was set with,
// not the one a page read moved on.
TEST_F(ResultRecords, SkipsTheOldRecordsOfTheBuffer)
{
    computer("type=MIRELDA\nnVersPO=30\n", 'h', begins(24, 5, 10, 9));
    const int size = channel->GetRecordSize();
    ASSERT_EQ(size, 29);
    for (int hour = 7; hour <= 11; ++hour) {
        std::uint8_t *record = channel->GetArchiveBuffer() + (hour - 7) * size;
        const std::uint8_t stamp[6] = {5, 10, 24, static_cast<std::uint8_t>(hour), 0, 0};
        std::memcpy(record, stamp, sizeof stamp);
    }
    channel->SetArchiveSize(5 * size);
    channel->period().beginHour = 11;
    EXPECT_EQ(SkipOldRecords(*channel), 3 * size);

    channel->SetArchiveSize(3 * size); // 7, 8 and 9 o'clock only
    EXPECT_EQ(SkipOldRecords(*channel), 3 * size);
}

// A page whose length does not fit its count sends nothing; older records are
// skipped until the first newer one, after which every record goes.
TEST_F(ResultRecords, PageRecords)
{
    computer("type=MIRELDA\nnVersPO=30\n", 'r', begins(24, 5, 10, 9));
    bool foundNewer = false;
    setReply("length 96\n@5 03 01\n@7 05 0A 18 08\n@36 05 0A 18 0A\n@65 05 0A 18 09\n");
    const QByteArray first = TakePageRecords(*channel, foundNewer);
    EXPECT_TRUE(foundNewer);
    ASSERT_EQ(first.size(), 2 * 29); // 10 o'clock and, after it, 9 o'clock
    EXPECT_EQ(first.at(3), 10);
    EXPECT_EQ(first.at(29 + 3), 9);

    setReply("length 96\n@5 03 01\n@7 05 0A 18 08\n");
    EXPECT_EQ(TakePageRecords(*channel, foundNewer).size(), 3 * 29); // found before: all of them

    setReply("length 97\n@5 03 01\n");
    EXPECT_TRUE(TakePageRecords(*channel, foundNewer).isEmpty());
    setReply("length 9\n@5 00 00\n");
    EXPECT_TRUE(TakePageRecords(*channel, foundNewer).isEmpty());
}

// The record of a parameter reply starts where its letter and device say; bytes
// past the reply's end read as 0.
TEST_F(ResultRecords, ReplyRecords)
{
    struct Case {
        const char *keys;
        char letter;
        int offset;
        int size;
    };
    const Case cases[] = {
        {"type=MIRELDA\nnVersPO=30\n", 'c', 5, 242},
        {"type=DELVANE\nnVersPO=30\n", 'c', 6, 242},
        {"type=MIRELDA\nnVersPO=45\n", 's', 6, 132},
        {"type=MIRELDA\nnVersPO=30\n", 'i', 4, 200},
        {"type=MIRELDA\nnVersPO=41\n", 'y', 4, 47},
        {"type=PELMARK\nnVersPO=6\n", 'I', 8, 14},
        {"type=MIRELDA\nnVersPO=30\nnoless25=1\n", 'f', 5, 60},
        {"type=MIRELDA\nnVersPO=30\n", 'f', 4, 60},
    };
    for (const Case &c : cases) {
        computer(c.keys, c.letter);
        std::uint8_t *reply = channel->GetReplyFrame();
        for (int i = 0; i < CChannel::kReplyFrameSize; ++i)
            reply[i] = static_cast<std::uint8_t>(i);
        reply[2] = 60;
        const QByteArray record = TakeReplyRecord(*channel);
        ASSERT_EQ(record.size(), c.size) << c.letter << c.offset;
        EXPECT_EQ(record.at(0), c.offset) << c.letter;
        const int inside = 60 - c.offset;
        EXPECT_EQ(record.mid(inside), QByteArray(c.size - inside, '\0')) << c.letter;
    }
    computer("type=MIRELDA\nnVersPO=30\n", 'V');
    EXPECT_TRUE(TakeReplyRecord(*channel).isEmpty());
}

// A Cosvari 'w' stores the composition it wrote, with the run and the time of the
// reply; another computer's 'w' stores the static parameters it read; an eeprom
// write stores nothing.
TEST_F(ResultRecords, WriteRecords)
{
    computer("type=COSVARI\nnVersPO=6\n", 'w');
    std::uint8_t *send = channel->GetSendFrame();
    for (int i = 0; i < 43; ++i)
        send[i] = static_cast<std::uint8_t>(0x80 + i);
    setReply("length 40\n@5 01\n@22 18 05 0A 09 1E 00\n");
    const QByteArray record = TakeWriteRecord(*channel);
    ASSERT_EQ(record.size(), 23);
    EXPECT_EQ(record.at(0), 1);
    EXPECT_EQ(record.mid(1, 16), QByteArray(reinterpret_cast<const char *>(send) + 21, 16));
    EXPECT_EQ(record.right(6), QByteArray("\x18\x05\x0A\x09\x1E\x00", 6));

    computer("type=MIRELDA\nnVersPO=30\n", 'w');
    channel->GetSendFrame()[3] = 2;
    setReply("length 82\n@5 \"Нитка 1\"/16\n");
    EXPECT_EQ(TakeWriteRecord(*channel).left(16),
              codepage::toCp866(QString::fromUtf8("Нитка 1")).leftJustified(16, ' '));
    channel->GetSendFrame()[3] = 10;
    EXPECT_TRUE(TakeWriteRecord(*channel).isEmpty());
}

// Cosvari packets say whether their records are the long ones (density input).
TEST_F(ResultRecords, CosvariHint)
{
    struct Case {
        int firmware;
        char letter;
        int recordBytes; // of the reply: (L − 9) / count
        bool longRecords;
    };
    const Case cases[] = {{25, 'd', 31, true}, {25, 'd', 23, false}, {35, 'd', 23, true},  {35, 'd', 19, false},
                          {25, 'h', 34, true}, {35, 'h', 26, true},  {35, 'k', 23, false}, {25, 'r', 33, true},
                          {3, 'd', 23, true},  {3, 'd', 19, false}};
    for (const Case &c : cases) {
        computer(QStringLiteral("type=COSVARI\nnVersPO=%1\n").arg(c.firmware).toLatin1().constData(), c.letter);
        std::uint8_t *reply = channel->GetReplyFrame();
        reply[2] = static_cast<std::uint8_t>(2 * c.recordBytes + 9);
        reply[5] = 2;
        channel->SetArchiveSize(0);
        SkipOldRecords(*channel);
        EXPECT_EQ(PacketHint(*channel), c.longRecords ? 1u : 0u) << c.firmware << c.letter << c.recordBytes;
    }
    computer("type=MIRELDA\nnVersPO=30\n", 'd');
    channel->work().archiveIndex = 4711;
    EXPECT_EQ(PacketHint(*channel), 4711u);
}

} // namespace
} // namespace qm::scanner
