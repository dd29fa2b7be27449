// The chain with its tables on a table server ([Files] TableServer): a polled
// computer and a calling-in device store the same golden rows as on files.
#include "endtoend/tests/chain.h"

#include "common/captions.h"
#include "platform/tables/tests/testserver.h"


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

} // namespace
} // namespace qm::endtoend::test
