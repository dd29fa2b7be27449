// Record files held under an exclusive lock: made with their zero records, read and
// written in place, and given up after a bounded number of tries while another
// program holds them.
#include "platform/recordfile/heldfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::recordfile {
namespace {

using namespace std::chrono_literals;

// Holds a file the way another program does while it works on it.
class OtherHolder {
  public:
    // Makes the file when it is missing, and leaves it empty. An flock belongs to the open file,
    // not to the process, so this descriptor competes with a HeldFile in the same test as another
    // program's would.
    explicit OtherHolder(const QString &path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0666))
    {
        EXPECT_EQ(::flock(descriptor_, LOCK_EX), 0);
    }
    ~OtherHolder() { release(); }
    OtherHolder(const OtherHolder &) = delete;
    OtherHolder &operator=(const OtherHolder &) = delete;
    void release()
    {
        // Closing drops the lock; the -1 left behind lets the destructor call release() again
        // without closing twice.
        if (descriptor_ >= 0)
            ::close(std::exchange(descriptor_, -1));
    }

  private:
    int descriptor_;
};

// Tries the lock through a descriptor of its own. If the lock was free it is taken for a moment,
// and the close gives it back.
bool lockedByAnother(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR);
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    ::close(descriptor);
    return locked;
}

// Reads without asking for the lock, so it works while a HeldFile is open. A file that cannot be
// opened gives the same empty array as an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary folder, so no file or lock carries over from another.
class HeldFileTest : public ::testing::Test {
  protected:
    QString path(const char *name = "records.bin") const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(HeldFileTest, AMissingFileAndFolderAreMadeWithTheirZeroRecords)
{
    const QString file = dir.filePath(QStringLiteral("new/folder/records.bin"));
    {
        // Three records of 7 bytes make the 21 zero bytes expected below; the inner scope ends the
        // hold before the lock is tried again.
        HeldFile held = HeldFile::open(file, 7, 3, {});
        EXPECT_EQ(held.recordCount(), 3);
        EXPECT_TRUE(lockedByAnother(file));
    }
    EXPECT_EQ(contents(file), QByteArray(21, '\0'));
    EXPECT_FALSE(lockedByAnother(file)) << "closing releases the lock";
}

TEST_F(HeldFileTest, RecordsAreReadAndWrittenInTheirPlace)
{
    QFile existing(path());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write(QByteArray("abcdefgh") + "xy"); // two records and a cut one
    existing.close();

    // The 5 records on creation must be ignored here, since the file already has 10 bytes.
    HeldFile held = HeldFile::open(path(), 4, 5, {});
    EXPECT_EQ(held.recordCount(), 2) << "an existing file keeps its records";
    EXPECT_EQ(held.read(1), QByteArray("efgh"));
    EXPECT_EQ(held.read(2), QByteArray("xy\0\0", 4)) << "zeros beyond the end";
    held.write(0, "ABCD");
    // Record 3 starts at byte 12 while the file ends at 10, so bytes 10 and 11 become the two
    // zeros after "xy" and the file grows to 16.
    held.write(3, "WXYZ");
    EXPECT_EQ(held.recordCount(), 4);
    EXPECT_EQ(contents(path()), QByteArray("ABCDefghxy\0\0WXYZ", 16));
    held.truncate(1);
    EXPECT_EQ(held.recordCount(), 1) << "a file rewritten with fewer records loses the rest";
    EXPECT_EQ(contents(path()), QByteArray("ABCD"));
}

TEST_F(HeldFileTest, AFieldIsWrittenAloneAndOneLeavingItsRecordIsRefused)
{
    HeldFile held = HeldFile::open(path(), 4, 2, {});
    held.write(1, "efgh");
    held.writeField(1, 1, "XY");
    EXPECT_EQ(contents(path()), QByteArray("\0\0\0\0eXYh", 8)) << "only the field's bytes change";
    // Just outside on either side: -1 starts before the record, and 3 + 2 = 5 passes its 4 bytes.
    for (const int offset : {-1, 3}) {
        try {
            held.writeField(0, offset, "XY");
            ADD_FAILURE() << "no error at offset " << offset;
        } catch (const RecordFileError &error) {
            EXPECT_FALSE(error.held());
        }
    }
    EXPECT_EQ(contents(path()), QByteArray("\0\0\0\0eXYh", 8));
}

TEST_F(HeldFileTest, ARecordOfAnotherSizeIsRefused)
{
    // With no records on creation the new file stays empty, so the count of 0 below shows that the
    // refused write put nothing in it.
    HeldFile held = HeldFile::open(path(), 4, 0, {});
    try {
        held.write(0, "abc");
        FAIL() << "no error";
    } catch (const RecordFileError &error) {
        EXPECT_FALSE(error.held());
    }
    EXPECT_EQ(held.recordCount(), 0);
}

TEST_F(HeldFileTest, AFileAnotherProgramHoldsIsGivenUpAfterTheBoundedTries)
{
    // Also makes the file, so the open below meets an existing file under lock.
    OtherHolder other(path());
    QElapsedTimer timer;
    timer.start();
    try {
        HeldFile::open(path(), 4, 1, {5, 20ms});
        FAIL() << "opened a held file";
    } catch (const RecordFileError &error) {
        EXPECT_TRUE(error.held());
        EXPECT_NE(QString::fromStdString(error.what()).indexOf(QStringLiteral("(5 attempts)")), -1) << error.what();
    }
    // Five tries have four pauses of 20 ms between them, hence at least 80 ms.
    EXPECT_GE(timer.elapsed(), 80);
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(HeldFileTest, AFileReleasedWhileItIsTriedIsOpened)
{
    OtherHolder other(path());
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        other.release();
    });
    // Up to 200 tries 10 ms apart last about 2 seconds, far beyond the 100 ms for which the other
    // holder keeps the file. It was left empty, so this open gives it its one record.
    HeldFile held = HeldFile::open(path(), 4, 1, {200, 10ms});
    held.write(0, "done");
    // Joined before `other` goes out of scope, as the thread uses it by reference.
    release.join();
    EXPECT_EQ(contents(path()), QByteArray("done"));
}

} // namespace
} // namespace qm::recordfile
