// The chain with its tables on a table server ([Files] TableServer): a polled
// computer and a calling-in device store the same golden rows as on files, and the
// table password, which the programs read from Tarvenix.ini, shows nowhere else.
#include "endtoend/tests/chain.h"

#include "common/captions.h"
#include "platform/tables/tests/testserver.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

#include <unistd.h>

namespace qm::endtoend::test {
namespace {

using tables::test::TestServer;

constexpr int kTarvenix = 2;
constexpr int kTarvenixPipe = 21;

class ServerChain : public ChainTest {
  protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        useTableServer(server.connection(), server.password());
    }

    bool storedAsGolden(const QString &table, int pipe) const { return rows(table, pipe) == goldenRows(table, pipe); }

    // Polls a letter of the Tarvenix computer until its table holds the golden rows.
    void pollUntilGolden(char letter, const QString &table)
    {
        ASSERT_TRUE(offer(kTarvenix, letter)) << letter;
        EXPECT_TRUE(pumpUntil([&] { return storedAsGolden(table, kTarvenixPipe); }, 30s))
            << table.toStdString() << ":\n"
            << rows(table, kTarvenixPipe).join(QLatin1Char('\n')).toStdString();
    }

    const TestServer &server = TestServer::shared();
};

TEST_F(ServerChain, APolledComputerAndACallingInDeviceStoreTheGoldenRows)
{
    startChain({tarvenix()}, 1);
    startCallingIn(1, 3);
    pollUntilGolden('i', QStringLiteral("ident"));
    pollUntilGolden('d', QStringLiteral("sutki"));
    pollUntilGolden('h', QStringLiteral("hour1"));

    ASSERT_TRUE(pumpUntil([this] { return callingInFinished(); }, 20s)) << "the calling-in device did not finish";
    for (const char *table : {"sut38", "rour"})
        EXPECT_TRUE(pumpUntil([&] { return storedAsGolden(QLatin1String(table), int(kFirstSerial)); }, 10s))
            << table << ":\n"
            << rows(QLatin1String(table), int(kFirstSerial)).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(server.admin(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = 'base'")),
              QStringLiteral("1"))
        << "the live tables are the schema of the base folder on the server";
}

// The programs' logs and dumps, their windows and the command lines and
// environments of every process of the chain and of the server.
TEST_F(ServerChain, ThePasswordShowsInNoLogWindowOrProcessOfTheChain)
{
    startChain({tarvenix()}, 1);
    pollUntilGolden('i', QStringLiteral("ident"));
    ASSERT_FALSE(rows(QStringLiteral("ident"), kTarvenixPipe).isEmpty()) << "the adapter logged in to the server";

    const QString secret = server.password();
    QStringList files;
    for (QDirIterator it(homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String("Tarvenix.ini"))
            continue; // the setting itself
        files.append(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << path.toStdString();
    }
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const QString &path) { return path.endsWith(".log"); }))
        << "the chain's logs are read: " << files.join(u' ').toStdString();

    const QList<winmsg::WindowInfo> windows = winmsg::EnumWindows(QString(), QString());
    ASSERT_FALSE(windows.isEmpty());
    QList<pid_t> programs = {::getpid()};
    for (const winmsg::WindowInfo &window : windows) {
        EXPECT_FALSE(window.caption.contains(secret) || window.className.contains(secret));
        programs.append(window.pid);
    }
    for (const char16_t *caption : {Caption::Adapter, Caption::NetServer, Caption::PacketBuffer})
        EXPECT_NE(ownerOf(QString::fromUtf16(caption)), 0) << "the chain runs";

    const QStringList processes = server.processTexts(programs);
    ASSERT_GT(processes.size(), 2 * 4) << "the chain's and the server's processes are read";
    for (const QString &process : processes)
        EXPECT_FALSE(process.contains(secret));
    EXPECT_FALSE(server.log().contains(secret));
}

} // namespace
} // namespace qm::endtoend::test
