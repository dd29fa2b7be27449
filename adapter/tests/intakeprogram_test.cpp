// The kalmet program takes packets and last-record queries from other programs.
#include "adapter/declarations/livetables.h"
#include "adapter/tests/support.h"
#include "common/captions.h"
#include "common/messages.h"
#include "common/scanpacket.h"
#include "common/timecodes.h"
#include "platform/process/process.h"
#include "platform/tables/table.h"
#include "platform/winmsg/tests/support.h"
#include "testsupport/timelimit.h"
#include "platform/winmsg/winmsg.h"

#include <QProcess>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

class KalmetIntake : public AdapterTest {};

TEST_F(KalmetIntake, AnswersQueriesAndPacketsOfOtherPrograms)
{
    winmsg::test::ensureApplication();
    // Base_Path names c:\base while the test opens the folder base in its home, so the checks
    // below hold only if kalmet resolves the one to the other.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
    writeHomeFile(QStringLiteral("ombrel.ini"), "[qor5]\ncfg_year=15\ncfg_month=3\ncfg_day=10\n");
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
    tables::Options known;
    known.passwords = {QStringLiteral("_kQ_")};
    const tables::Database base(inHome(QStringLiteral("base")), known);
    LiveTables(base, QStringLiteral("_kQ_")).Creat(QStringLiteral("ident"));
    {
        // The braces end this table object's life before kalmet starts. Key 51 joins number 5 and
        // run 1, the values in the packet keys sent below.
        tables::Table ident = base.open(QStringLiteral("ident"));
        ident.append();
        ident.field(QStringLiteral("N_QorNit")).setInt(51);
        ident.field(QStringLiteral("TypeTV")).setInt(0);
        ident.post();
    }

    // The QProcess destructor kills a program that still runs, so a failed ASSERT further down
    // leaves no kalmet behind.
    QProcess kalmet;
    kalmet.setWorkingDirectory(homePath());
    kalmet.start(QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("kalmet")), {});
    ASSERT_TRUE(kalmet.waitForStarted());
    const winmsg::Hwnd hwnd =
        process::WaitForWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), qm::test::timeLimit(20s));
    ASSERT_NE(hwnd, 0u);

    const winmsg::SendResult query =
        winmsg::SendMessage(hwnd, WM_LAST_RECORD_QUERY, 0, PacketKey{'d', 1, 5}.pack(), qm::test::timeLimit(10s));
    ASSERT_TRUE(query.answered());
    // The configured date is 10 March 2015 and no daily record is stored, so the expected answer
    // is midnight of the day before.
    EXPECT_EQ(query.result, *Calendar31Seconds::encode(QDateTime(QDate(2015, 3, 9), QTime(0, 0))));
    EXPECT_TRUE(base.exists(QStringLiteral("sutki"))) << "the query made the daily table";

    // A Tarvenix daily record of 12 March 2015 with a volume of 12345.0.
    QByteArray record(27, '\0');
    // Bytes 03 0C 0F are month 3, day 12 and year 15; 00 E4 40 46 is the little-endian float
    // 0x4640E400, which is 12345.0. The other 20 bytes stay zero.
    record.replace(0, 7, QByteArray::fromHex("030C0F00E44046"));
    EXPECT_EQ(winmsg::SendCopyData(hwnd, 0, PacketKey{'d', 1, 77}.pack(), record, qm::test::timeLimit(10s)).result, 0)
        << "no section for computer 77: dropped";
    EXPECT_EQ(winmsg::SendCopyData(hwnd, 0, PacketKey{'d', 1, 5}.pack(), record, qm::test::timeLimit(10s)).result, 0);
    {
        tables::Table sutki = base.open(QStringLiteral("sutki"));
        // Both sends answer 0, so the single row is what shows that one record was dropped and the
        // other stored.
        ASSERT_EQ(sutki.rowCount(), 1);
        EXPECT_EQ(sutki.field(QStringLiteral("N_QorNit")).asInt(), 51);
        // The volume is stored divided by 1000: 12345.0 becomes 12.345.
        EXPECT_DOUBLE_EQ(sutki.field(QStringLiteral("Rasx")).asDouble(), 12.345);
    }

    winmsg::PostMessage(hwnd, WM_QUIT, 0, 0);
    EXPECT_TRUE(kalmet.waitForFinished(20000));
}

} // namespace
} // namespace qm::adapter::test
