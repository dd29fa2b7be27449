/*
 * Checks the poll history, a 39370-byte file of five-byte slots, each a flags byte followed by a
 * four-byte time stamp. Every test gets its own temporary directory and a clock it can move. It
 * maps the file, changes slots through Update and looks at the result through slot(), the raw
 * bytes or a second process. Map has to succeed before Update, which returns false without a
 * mapping. A failed poll changes flags only, while a success also renews the time if it can be
 * encoded.
 */
#include "scanner/requests/pollhistory.h"

#include "common/timecodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

const QDateTime kNow(QDate(2019, 3, 5), QTime(14, 30, 12));

QString helperPath(const char *name)
{
    // The helper is looked up beside the running test binary, through the Linux link to it, so the
    // working directory does not matter.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir().filePath(QLatin1String(name));
}

class PollHistory : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("scan.hst")); }
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QDateTime now = kNow;
    // The lambda reads now at each call, so assigning now moves the clock. Declared last, history
    // is destroyed before the temporary directory is removed.
    CPollHistory history{[this] { return now; }};
};

TEST_F(PollHistory, AFirstStartCreatesAZeroFilledFile)
{
    ASSERT_TRUE(history.Map(path())) << history.errorString().toStdString();
    history.Unmap();
    EXPECT_EQ(fileBytes(), QByteArray(39370, '\0'));
}

TEST_F(PollHistory, SuccessAndFailureOfAnAddressRunAndLetter)
{
    ASSERT_TRUE(history.Map(path()));
    ASSERT_TRUE(history.Update(3, 2, 'd', false, true, true));
    const std::uint32_t stamp = *HistoryTime::encode(kNow);
    EXPECT_EQ(history.slot(80), (PollHistorySlot{0x07, stamp}));

    now = kNow.addDays(1);
    // Read through a separate file handle while history is still mapped, so updates must reach the
    // file without an Unmap.
    const QByteArray before = fileBytes();
    ASSERT_TRUE(history.Update(3, 2, 'd', false, true, false));
    // The failure clears bit 0x02 of 0x07, leaving 0x05, and the stamp stays at kNow although the
    // clock is a day further.
    EXPECT_EQ(history.slot(80), (PollHistorySlot{0x05, stamp}));
    const QByteArray after = fileBytes();
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (int i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(changed, 1);
    EXPECT_NE(before[80 * 5], after[80 * 5]); // only the flags byte of slot 80

    ASSERT_TRUE(history.Update(1, 1, 'w', true, false, true));
    EXPECT_EQ(history.slot(6), (PollHistorySlot{0x03, *HistoryTime::encode(now)}));
}

TEST_F(PollHistory, RequestsWithoutASlotLeaveTheFileAlone)
{
    ASSERT_TRUE(history.Map(path()));
    for (const char letter : {'r', 'k', 'L', 'A', 'D', 'H', 'M', 'Q', 'U', 'I', 'S'})
        EXPECT_FALSE(history.Update(1, 1, letter, false, true, true)) << letter;
    EXPECT_FALSE(history.Update(0, 1, 'd', false, true, true));
    EXPECT_FALSE(history.Update(255, 1, 'd', false, true, true));
    EXPECT_FALSE(history.Update(12345678, 1, 'i', false, true, true));
    EXPECT_FALSE(history.StampHistorySlot(-1, true, true));
    // kSlots is one past the last valid index, as -1 is one before the first.
    EXPECT_FALSE(history.StampHistorySlot(PollHistoryMap::kSlots, true, true));
    history.Unmap();
    EXPECT_EQ(fileBytes(), QByteArray(39370, '\0'));
    EXPECT_FALSE(history.Update(1, 1, 'd', false, true, true)); // not mapped
}

TEST_F(PollHistory, TheFileKeepsItsStampsAndGrowsWhenShort)
{
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ten bytes fill slots 0 and 1. Slot 2 starts at offset 10, in the part that Map has to
        // add as zeros.
        file.write(QByteArray(10, '\x01'));
    }
    ASSERT_TRUE(history.Map(path()));
    EXPECT_EQ(history.slot(0).flags, 0x01);
    EXPECT_EQ(history.slot(2), PollHistorySlot{});
    history.Unmap();
    EXPECT_EQ(fileBytes().size(), 39370);
}

TEST_F(PollHistory, AStampAfter2043KeepsTheLastTime)
{
    ASSERT_TRUE(history.Map(path()));
    ASSERT_TRUE(history.Update(1, 1, 'c', false, false, true));
    now = QDateTime(QDate(2044, 1, 1), QTime(0, 0));
    ASSERT_TRUE(history.Update(1, 1, 'c', false, true, false));
    // This success sets 0x02 again, but 2044 has no encoding, so the time of the first update
    // remains.
    ASSERT_TRUE(history.Update(1, 1, 'c', false, true, true));
    EXPECT_EQ(history.slot(4), (PollHistorySlot{0x03, *HistoryTime::encode(kNow)}));
}

TEST_F(PollHistory, AnotherProcessSeesTheStampThroughItsOwnMapping)
{
    ASSERT_TRUE(history.Map(path()));
    QProcess reader;
    reader.start(helperPath("history_reader"), {path(), QStringLiteral("80")});
    // Waiting for the reader's line guarantees that its mapping exists before the update, so it
    // cannot just load the finished file.
    ASSERT_TRUE(reader.waitForReadyRead(30000)) << reader.readAllStandardError().toStdString();
    ASSERT_EQ(reader.readLine().trimmed(), "mapped");
    ASSERT_TRUE(history.Update(3, 2, 'd', false, true, true)); // after the reader mapped the file
    reader.write("\n");
    reader.closeWriteChannel();
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(reader.readAllStandardOutput().trimmed(), "7 2019-03-05 14:30:12");
}

TEST_F(PollHistory, MapFailsWhereNoFileCanBe)
{
    EXPECT_FALSE(history.Map(dir.filePath(QStringLiteral("missing/scan.hst"))));
    EXPECT_FALSE(history.isMapped());
    EXPECT_FALSE(history.errorString().isEmpty());
}

} // namespace
} // namespace qm::scanner
