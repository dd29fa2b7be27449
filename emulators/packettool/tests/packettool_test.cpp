// packettool: fixtures read as packets, and a fixture sent to the kalmet program
// and its row read back as CSV.
#include "adapter/declarations/livetables.h"
#include "adapter/tests/support.h"
#include "common/captions.h"
#include "common/messages.h"
#include "emulators/packettool/packettool.h"
#include "platform/process/process.h"
#include "platform/winmsg/winmsg.h"

#include <QProcess>

namespace qm::packettool {
namespace {

using namespace std::chrono_literals;

// The expectation does not stop the test, so an empty fixture stands in when parsing fails and the
// later checks report their own differences.
Fixture parsed(const char *text)
{
    QString problem;
    const std::optional<Fixture> fixture = parseFixture(QString::fromLatin1(text), &problem);
    EXPECT_TRUE(fixture) << problem.toStdString();
    return fixture.value_or(Fixture{});
}

// Checks parsing alone, without an adapter: first a local packet, then a network record, then
// texts that must be refused with the right problem.
TEST(PacketFixture, KeysCommentsAndHexMakeThePacket)
{
    const Fixture local =
        parsed("# a comment\nletter d\ncomputer 1005\nrun 2 # the run\nhint 1\n03 0c\n05 ff  # ...\n");
    // Two lines of data, in mixed case and with a comment behind the second, join into four bytes.
    EXPECT_EQ(local.data, QByteArray::fromHex("030c05ff"));
    EXPECT_EQ(local.wParam(), 1u);
    // From the top: 1005 is 0x03ED in 16 bits, then run 0x02, then the letter d as 0x64.
    EXPECT_EQ(local.dwData(), 0x03ED0264u) << "computer 1005, run 2, letter d";

    const Fixture network = parsed("serial 4321\n02 07 1B 2D 64 01\n");
    // With a serial, wParam is the tag and not the hint, and dwData is the serial itself.
    EXPECT_EQ(network.wParam(), NET_PACKET_TAG);
    EXPECT_EQ(network.dwData(), 4321u);
    EXPECT_EQ(network.data.size(), 6);

    struct Bad {
        const char *text;
        const char *problem;
    } const bad[] = {
        {"letter d\ncomputer 7\n03 0G\n", "neither a key nor pairs of hex digits"},
        {"letter d\ncomputer 7\n030\n", "neither a key nor pairs of hex digits"},
        {"letter dd\n", "a letter is one character"},
        {"computer seven\n", "computer takes a number"},
    };
    // "03 0G" has a character that is no hex digit and "030" half a pair; neither begins with a
    // key, so both fail in readHex(). The other two are known keys with bad values. Only part of
    // the message is compared, as it also quotes the line.
    for (const Bad &b : bad) {
        QString problem;
        EXPECT_FALSE(parseFixture(QString::fromLatin1(b.text), &problem)) << b.text;
        EXPECT_TRUE(problem.contains(QLatin1String(b.problem))) << problem.toStdString();
    }
}

class PacketTool : public adapter::test::AdapterTest {
  protected:
    // Runs packettool in the home folder; its exit code, and its output in `output`.
    int packettool(const QStringList &arguments, QString *output = nullptr) const
    {
        // Runs the built program as a process of its own, so that main(), the exit code and stdout
        // are tested too. The working directory is the home folder, where the test writes its ini
        // files.
        QProcess tool;
        tool.setWorkingDirectory(homePath());
        tool.start(QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("packettool")),
                   arguments);
        EXPECT_TRUE(tool.waitForFinished(20000));
        if (output)
            *output = QString::fromUtf8(tool.readAllStandardOutput());
        return tool.exitCode();
    }
};

// Takes one packet the whole way: sent by packettool, stored by a running kalmet, read back by
// packettool. The order matters: the tables and ini files are there before kalmet starts, and the
// first send must come before that too.
TEST_F(PacketTool, SendsAFixtureToTheAdapterAndDumpsTheRow)
{
    // This is the folder dump falls back to when it is called without --base.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
    writeHomeFile(QStringLiteral("ombrel.ini"), "[qor7]\ntype=mirelda\n");
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
    tables::Options known;
    known.passwords = {QStringLiteral("_kQ_")};
    const tables::Database base(inHome(QStringLiteral("base")), known);
    adapter::LiveTables(base, QStringLiteral("_kQ_")).Creat(QStringLiteral("ident"));
    {
        // The inner block ends the life of this table object before another program works on the
        // folder.
        tables::Table ident = base.open(QStringLiteral("ident"));
        ident.append();
        // The same 71 is what --pipe selects further down.
        ident.field(QStringLiteral("N_QorNit")).setInt(71);
        ident.field(QStringLiteral("TypeTV")).setInt(2);
        ident.field(QStringLiteral("TypDan")).setInt(450);
        ident.field(QStringLiteral("NPlat")).setInt(5);
        ident.post();
    }
    const QString fixture = QStringLiteral(PACKETTOOL_FIXTURES "/sytki45.hex");
    // Also shows that the fixture reads well: a bad one would end with Usage before the window is
    // looked for.
    EXPECT_EQ(packettool({QStringLiteral("send"), fixture}), NoAdapter) << "no adapter yet";

    QProcess kalmet;
    kalmet.setWorkingDirectory(homePath());
    kalmet.start(QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QStringLiteral("kalmet")), {});
    ASSERT_TRUE(kalmet.waitForStarted());
    // A started process need not have its window yet, and send() looks for it just once without
    // waiting.
    ASSERT_NE(process::WaitForWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), 20s), 0u);

    QString output;
    EXPECT_EQ(packettool({QStringLiteral("send"), fixture}, &output), Ok);
    EXPECT_EQ(output, fixture + QStringLiteral(": 0\n"));
    // The option wins over the computer in the file. An answer of 0 gives Ok even though no row
    // comes of it, which the single row in the next dump confirms.
    EXPECT_EQ(packettool({QStringLiteral("send"), QStringLiteral("--computer"), QStringLiteral("8"), fixture}, &output),
              Ok)
        << "no section for computer 8: dropped, answered 0";
    EXPECT_EQ(
        packettool({QStringLiteral("dump"), QStringLiteral("sut38"), QStringLiteral("--pipe"), QStringLiteral("71")},
                   &output),
        Ok);
    // A value of one blank is quoted, while a lone apostrophe or asterisk stays bare and an empty
    // field leaves nothing between its commas.
    EXPECT_EQ(output, QStringLiteral("N_QorNit,Nitka,Dat,Dat_End,Rasx,Davl,PD,Temp,PT,Perep,PP,Plotn,PL,Teplo,Energy,"
                                     "SchN,SchF,QSU,QRU,EnergyAv,DlitAv,DlitAv1,Index,nAv,SchBeg,QsuEnd,QsuAvEnd,"
                                     "EnergyEnd,EnergyAvEnd,Av,Vm,E_mass\n"
                                     "71,,2024-06-06 09:00:00.000,,12345,2.5,\" \",10,*,1.5,',0.75,',,,123456,3.5,"
                                     "100,250,,5.5,5,0,10,,,,,,\" \",B,1\n"));
    EXPECT_EQ(packettool({QStringLiteral("dump"), QStringLiteral("ident"), QStringLiteral("--base"),
                          inHome(QStringLiteral("base"))},
                         &output),
              Ok);
    // The output ends with a line end; without SkipEmptyParts the empty piece behind it would
    // count as a third line.
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << "the field names and the one ident row";
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("N_QorNit,Nitka,TypeTV,")));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("71,,2,"))) << lines[1].toStdString();
    // The error from opening the table reaches the caller as an exit code.
    EXPECT_EQ(packettool({QStringLiteral("dump"), QStringLiteral("nosuchtable")}), Usage);

    // Ends kalmet through its own message loop, and the wait makes sure it is gone before the test
    // is over.
    winmsg::PostMessage(winmsg::FindWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter)), WM_QUIT,
                        0, 0);
    EXPECT_TRUE(kalmet.waitForFinished(20000));
}

} // namespace
} // namespace qm::packettool
