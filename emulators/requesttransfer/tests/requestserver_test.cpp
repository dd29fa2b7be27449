// The request-transfer stand-in's marks on request files: new requests queued,
// queued ones done or failed, every other byte kept, a held file left for the next
// pass; and the program driven through its standard input.
#include "emulators/requesttransfer/requestserver.h"

#include "viewer/core/requestfile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::requesttransfer {
namespace {

using namespace std::chrono_literals;
using viewer::RequestSlot;

// A record whose bytes outside the slots are 0x5A, with these slot values.
QByteArray recordWith(std::initializer_list<std::pair<RequestSlot, int>> slotValues)
{
    QByteArray bytes(viewer::TPollRequestRecord::kSize, char(0x5A));
    for (const RequestSlot slot : {RequestSlot::Ident, RequestSlot::Instant, RequestSlot::Static, RequestSlot::System,
                                   RequestSlot::GasWrite, RequestSlot::Daily, RequestSlot::Operative,
                                   RequestSlot::Alarms, RequestSlot::Interventions, RequestSlot::Hourly,
                                   RequestSlot::Cycle, RequestSlot::DailyAlarms})
        bytes.replace(int(slot), 2, QByteArray(2, '\0'));
    for (const auto &[slot, value] : slotValues) {
        bytes[int(slot)] = char(value & 0xFF);
        bytes[int(slot) + 1] = char(value >> 8);
    }
    return bytes;
}

class RequestTransferFiles : public ::testing::Test {
  protected:
    QString file(const char *name = "COMP1.rqs") const { return dir.filePath(QLatin1String(name)); }
    void write(const QByteArray &bytes, const char *name = "COMP1.rqs") const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray contents(const char *name = "COMP1.rqs") const
    {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QStringList lines;
    RequestServer server{dir.path(), {2, 5ms}, [this](const QString &line) { lines.append(line); }};
};

TEST_F(RequestTransferFiles, RequestsAreQueuedThenDoneOrFailedAndNothingElseChanges)
{
    write(recordWith({{RequestSlot::Static, 213}, {RequestSlot::Daily, 0xFFF}, {RequestSlot::Hourly, 0x30D5},
                      {RequestSlot::Alarms, 0x8000}}));
    write(recordWith({{RequestSlot::Ident, 51}}), "COMP2.rqs");
    EXPECT_EQ(server.queueRequests(), 3);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Static, 0x10D5}, {RequestSlot::Daily, 0x1FFF},
                                      {RequestSlot::Hourly, 0x30D5}, {RequestSlot::Alarms, 0x8000}}))
        << "marks and their other values stay";
    EXPECT_EQ(lines.first(), QStringLiteral("request COMP1.rqs slot 4 queued: 00d5 -> 10d5"));

    EXPECT_EQ(server.finishRequests(RequestServer::Outcome::Done), 3);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Static, 0x30D5}, {RequestSlot::Daily, 0x3FFF},
                                      {RequestSlot::Hourly, 0x30D5}, {RequestSlot::Alarms, 0x8000}}));
    EXPECT_EQ(contents("COMP2.rqs"), recordWith({{RequestSlot::Ident, 0x3033}}));
    EXPECT_EQ(server.finishRequests(RequestServer::Outcome::Done), 0) << "done is final";

    write(recordWith({{RequestSlot::GasWrite, 0x1033}}));
    EXPECT_EQ(server.finishRequests(RequestServer::Outcome::Failed), 1);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::GasWrite, 0x8033}}));
}

TEST_F(RequestTransferFiles, AFileTheViewerHoldsIsLeftForTheNextPass)
{
    write(recordWith({{RequestSlot::Static, 213}}));
    const int viewer = ::open(QFile::encodeName(file()).constData(), O_RDWR);
    ASSERT_EQ(::flock(viewer, LOCK_EX), 0);
    EXPECT_EQ(server.queueRequests(), 0);
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("request COMP1.rqs skipped"))) << lines.last().toStdString();
    ::close(viewer);
    EXPECT_EQ(server.queueRequests(), 1);
}

TEST_F(RequestTransferFiles, TheProgramTakesItsCommandsFromStandardInput)
{
    write(recordWith({{RequestSlot::Cycle, 72}}));
    const QString record = dir.filePath(QStringLiteral("fennoch.log"));
    QProcess fennoch;
    fennoch.start(QStringLiteral(FENNOCH), {QStringLiteral("--manual"), QStringLiteral("--requests"), dir.path(),
                                            QStringLiteral("--record"), record});
    ASSERT_TRUE(fennoch.waitForStarted());
    const auto command = [&fennoch](const char *line) {
        fennoch.write(QByteArray(line) + '\n');
        while (!fennoch.canReadLine())
            if (!fennoch.waitForReadyRead(10000))
                return QString();
        return QString::fromUtf8(fennoch.readLine()).trimmed();
    };
    EXPECT_EQ(command("queue"), QStringLiteral("ok queue 1"));
    EXPECT_EQ(command("hold"), QStringLiteral("ok hold 1"));
    const int viewer = ::open(QFile::encodeName(file()).constData(), O_RDWR);
    EXPECT_NE(::flock(viewer, LOCK_EX | LOCK_NB), 0) << "the program keeps the lock";
    EXPECT_EQ(command("release"), QStringLiteral("ok release 0"));
    EXPECT_EQ(::flock(viewer, LOCK_EX | LOCK_NB), 0);
    ::close(viewer);
    EXPECT_EQ(command("fail"), QStringLiteral("ok fail 1"));
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Cycle, 0x8048}}));
    fennoch.closeWriteChannel();
    fennoch.kill();
    fennoch.waitForFinished();
    QFile log(record);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              QStringLiteral("request COMP1.rqs slot 89 queued: 0048 -> 1048\n"
                             "request COMP1.rqs slot 89 failed: 1048 -> 8048\n"));
}

} // namespace
} // namespace qm::requesttransfer
