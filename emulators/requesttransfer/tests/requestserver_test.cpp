// The request-transfer stand-in's marks on request records (files, or rows on the
// table server): new requests queued, queued ones done or failed, every other byte
// kept, a held record left for the next pass; and the program driven through its
// standard input.
#include "emulators/requesttransfer/requestserver.h"

#include "testsupport/childlines.h"
#include "viewer/core/requestfile.h"
#include "viewer/core/tests/requeststoresupport.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace qm::requesttransfer {
namespace {

using namespace std::chrono_literals;
using viewer::RequestSlot;

// A record whose bytes outside the slots are the other program's, with these slot values.
QByteArray recordWith(std::initializer_list<std::pair<RequestSlot, int>> slotValues)
{
    // Every byte outside the slots gets a known filler and the slots are cleared, so comparing
    // whole records also shows a stray write next to a slot.
    QByteArray bytes(viewer::TPollRequestRecord::kSize, viewer::test::kOtherBytes);
    for (const RequestSlot slot : viewer::recordSlots())
        bytes.replace(int(slot), 2, QByteArray(2, '\0'));
    for (const auto &[slot, value] : slotValues) {
        // A slot's enum value is its byte offset in the record, and the low byte comes first: 213
        // is stored as D5 00.
        bytes[int(slot)] = char(value & 0xFF);
        bytes[int(slot) + 1] = char(value >> 8);
    }
    return bytes;
}

// Gives each test its own record store and a server on it whose report lines end up in `lines`.
class RequestTransferRecords : public ::testing::Test {
  protected:
    void write(const QByteArray &bytes, const char *computer = "COMP1") const
    {
        records.write(QLatin1String(computer), bytes);
    }
    QByteArray contents(const char *computer = "COMP1") const { return records.record(QLatin1String(computer)); }
    // The viewer's lock of the record, from a store of its own.
    std::unique_ptr<viewer::RequestStore::Held> holdAsTheViewer(viewer::RequestStore::Retry retry = {}) const
    {
        // A second store takes its own lock on the record, so it competes with the server although
        // both live in one process.
        return viewer::RequestStore::of(records.base.path(), tables::test::onBackend())
            ->hold(QStringLiteral("COMP1"), retry);
    }

    viewer::test::TestRequestStore records;
    QStringList lines;
    // Declared last because members are initialised in order and the server needs records.store.
    // The short retry keeps the test with a held record quick.
    RequestServer server{records.store, {2, 5ms}, [this](const QString &line) { lines.append(line); }};
};

TEST_F(RequestTransferRecords, RequestsAreQueuedThenDoneOrFailedAndNothingElseChanges)
{
    // One value for each case: an ordinary key (213 is 0x00D5), the largest key, a slot already
    // done, and a failed mark without a key. The first two are requests.
    write(recordWith({{RequestSlot::Static, 213}, {RequestSlot::Daily, 0xFFF}, {RequestSlot::Hourly, 0x30D5},
                      {RequestSlot::Alarms, 0x8000}}));
    write(recordWith({{RequestSlot::Ident, 51}}), "COMP2");
    // Two slots of COMP1 and one of COMP2.
    EXPECT_EQ(server.queueRequests(), 3);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Static, 0x10D5}, {RequestSlot::Daily, 0x1FFF},
                                      {RequestSlot::Hourly, 0x30D5}, {RequestSlot::Alarms, 0x8000}}))
        << "marks and their other values stay";
    EXPECT_EQ(lines.first(), QStringLiteral("request COMP1 slot 4 queued: 00d5 -> 10d5"));

    EXPECT_EQ(server.finishRequests(RequestServer::Outcome::Done), 3);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Static, 0x30D5}, {RequestSlot::Daily, 0x3FFF},
                                      {RequestSlot::Hourly, 0x30D5}, {RequestSlot::Alarms, 0x8000}}));
    // 51 is 0x33, so the slot went from 0x0033 over 0x1033 to 0x3033.
    EXPECT_EQ(contents("COMP2"), recordWith({{RequestSlot::Ident, 0x3033}}));
    EXPECT_EQ(server.finishRequests(RequestServer::Outcome::Done), 0) << "done is final";

    // Starts from a queued value directly, which shows that finishing depends on the stored value
    // and not on what this server queued earlier. COMP2 is already done and adds nothing to the
    // count.
    write(recordWith({{RequestSlot::GasWrite, 0x1033}}));
    EXPECT_EQ(server.finishRequests(RequestServer::Outcome::Failed), 1);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::GasWrite, 0x8033}}));
}

TEST_F(RequestTransferRecords, ARecordTheViewerHoldsIsLeftForTheNextPass)
{
    write(recordWith({{RequestSlot::Static, 213}}));
    std::unique_ptr<viewer::RequestStore::Held> viewer = holdAsTheViewer();
    // The server gives up after its tries, counts nothing and reports the skip as its last line.
    EXPECT_EQ(server.queueRequests(), 0);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("request COMP1 skipped"))) << lines.last().toStdString();
    // Destroying the lock object frees the record; as the skipped pass left the request unmarked,
    // the next one still finds it.
    viewer.reset();
    EXPECT_EQ(server.queueRequests(), 1);
}

TEST_F(RequestTransferRecords, TheProgramTakesItsCommandsFromStandardInput)
{
    write(recordWith({{RequestSlot::Cycle, 72}}));
    // The program reads its table options from its own settings, not from this test's objects, so
    // they have to be in place before it starts.
    records.writeHomeSettings();
    const QString record = records.base.filePath(QStringLiteral("fennoch.log"));
    QProcess fennoch;
    fennoch.setProcessEnvironment(records.homeEnvironment());
    fennoch.start(QStringLiteral(FENNOCH), {QStringLiteral("--manual"), QStringLiteral("--requests"),
                                            records.base.path(), QStringLiteral("--record"), record});
    ASSERT_TRUE(fennoch.waitForStarted());
    const auto command = [&fennoch](const char *line) { return qm::test::askChild(fennoch, line); };
    EXPECT_EQ(command("queue"), QStringLiteral("ok queue 1"));
    EXPECT_EQ(command("hold"), QStringLiteral("ok hold 1"));
    const auto viewerHolds = [this] {
        try {
            // The returned lock is a temporary that is gone at the end of the statement, so a
            // successful probe does not block the program's next command. A single try is enough,
            // as the replies already fix the order of events.
            holdAsTheViewer({1, 0ms});
            return true;
        } catch (const recordfile::RecordFileError &error) {
            // An error for another reason than a held lock must not pass as proof of the lock, so
            // it fails the test.
            EXPECT_TRUE(error.held()) << error.what();
            return false;
        }
    };
    EXPECT_FALSE(viewerHolds()) << "the program keeps the lock";
    EXPECT_EQ(command("release"), QStringLiteral("ok release 0"));
    EXPECT_TRUE(viewerHolds());
    // The slot is still queued from the first command: 72 is 0x48, which went to 0x1048 and now to
    // 0x8048.
    EXPECT_EQ(command("fail"), QStringLiteral("ok fail 1"));
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Cycle, 0x8048}}));
    fennoch.closeWriteChannel();
    // Killing loses no record lines, since the program closes the file after each one.
    fennoch.kill();
    fennoch.waitForFinished();
    QFile log(record);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The comparison covers the whole file, so it also shows that hold and release add no lines
    // when they succeed.
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QStringLiteral("request COMP1 slot 89 queued: 0048 -> 1048\n"
                             "request COMP1 slot 89 failed: 1048 -> 8048\n"));
}

} // namespace
} // namespace qm::requesttransfer
