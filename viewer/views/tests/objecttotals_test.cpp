// The object totals: the members' volumes of one query weighted by their own and the
// object's coefficients, each member's rows scaled by the unit its decoder stored
// them in (rows of the adapter's decoders, and of its network path for a computer
// that calls in), and the closing of a group without an object report.
#include "adapter/network/netrecords.h"
#include "adapter/tests/dailysupport.h"
#include "common/crc16.h"
#include "common/timecodes.h"
#include "platform/tables/query.h"
#include "viewer/views/objecttotals.h"
#include "viewer/views/tests/viewsupport.h"

#include <QtEndian>

namespace qm::viewer::test {
namespace {

using adapter::PacketIntake;
using adapter::test::identOf;

const QDateTime kDay(QDate(2025, 6, 5), QTime(9, 0));
constexpr int kSerial = 4321; // a computer that calls in: pipe 43211

TNodeRec objectOf(double coefficient, std::vector<NodeMember> members)
{
    TNodeRec node;
    node.coefficient = coefficient;
    node.members = std::move(members);
    return node;
}

class ViewerObjectTotals : public ViewerTablesTest {
  protected:
    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        network = std::make_unique<adapter::NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
        const QVariantMap tarvenix = identOf(0, 0, 0, {{"KontrH", QTime(9, 0)}});
        preparePipe(101, "type=tarvenix\n", tarvenix);
        putIdent(1012, tarvenix);
        preparePipe(102, "type=tarvenix\n", tarvenix);
        preparePipe(201, "type=mirelda\n", identOf(2, 380, 7)); // sut38, m3
        preparePipe(202, "type=mirelda\n", identOf(2, 400, 27)); // sutki, m3
        preparePipe(203, "type=delvane\n", identOf(2, 360, 5)); // sutki, thousands
        ombrelText += "[qor4321]\ntype=mirelda\nIPServ=1\n";
        writeOmbrel(ombrelText);

        storeDay(101, 1, "Sytki", 1000);
        storeDay(101, 2, "Sytki", 2000);
        storeDay(102, 1, "Sytki", 4000);
        storeDay(201, 1, "Sytki38", 5000);
        storeDay(202, 1, "SytkiF7", 3000);
        storeDay(203, 1, "SytkiDelv", 6000);
        sendNetworkHour(250);
        // No network record goes to hour1; a row of the serial's number there is not
        // the calling-in pipe's.
        putRow(QStringLiteral("hour1"), {{"N_QorNit", kSerial}, {"Dat", kDay}, {"Rasx", 1.0}});
    }
    void TearDown() override
    {
        packets->setNetworkRecords(nullptr);
        network.reset();
        ViewerTablesTest::TearDown();
    }

    void storeDay(int computer, int run, const char *decoder, float volume)
    {
        const QByteArray record = adapter::test::DailyRecordBuilder(decoder).start(kDay).value("Rasx", volume).bytes();
        ASSERT_EQ(sendPacket('d', run, computer, record), PacketIntake::kStored) << decoder;
    }

    // A network hourly record of run 1 from a computer on board 20 with firmware 40.
    void sendNetworkHour(float volume)
    {
        QByteArray record(74, '\0');
        record[0] = 2;
        record.replace(1, 3, *DeviceMinutes::pack(kDay));
        qToLittleEndian(volume, record.data() + 9);
        AppendCrc16(record);
        ASSERT_EQ(sendNetworkPacket(kSerial, QByteArray::fromHex("01 07 14 28") + 'r' + record), PacketIntake::kStored);
    }

    // The node's volume over every row of the tables, as shown in m3 or thousands.
    double objectVolume(const TNodeRec &node, char letter, const QStringList &tableNames, bool inM3)
    {
        PipeStorages storages(setup->ombrel.snapshot(), base(), kDay.date());
        const StoredMembers members(storages, letter, inM3);
        double volume = 0;
        for (const QString &table : tableNames) {
            tables::Query rows(base(), QStringLiteral("SELECT * FROM {%1}").arg(table));
            rows.open();
            PoPzg(rows, table, node, members, volume);
            EXPECT_TRUE(rows.eof()) << "left at its end";
        }
        return volume;
    }

    std::unique_ptr<adapter::NetRecords> network;
};

TEST_F(ViewerObjectTotals, MembersAreWeightedAndScaledByTheUnitTheirRowsWereStoredIn)
{
    const struct {
        const char *what;
        TNodeRec node;
        char letter;
        QStringList tables;
        bool inM3;
        double volume;
    } cases[] = {
        {"the second member at half", objectOf(1, {{1011, 1}, {1012, 0.5}}), 'd', {"sutki"}, false, 2.0},
        {"a member listed twice", objectOf(1, {{1011, 1}, {1011, 1}}), 'd', {"sutki"}, false, 2.0},
        {"rows of other pipes add nothing", objectOf(1, {{1011, 1}}), 'd', {"sutki"}, false, 1.0},
        {"the object's coefficient on both tables once",
         objectOf(2, {{1011, 1}, {2011, 1}}), 'd', {"sutki", "sut38"}, false, 12.0},
        {"the same in m3", objectOf(2, {{1011, 1}, {2011, 1}}), 'd', {"sutki", "sut38"}, true, 12000.0},
        {"board 27 keeps m3 in sutki", objectOf(1, {{2021, 1}}), 'd', {"sutki"}, false, 3.0},
        {"Delvane keeps thousands", objectOf(1, {{2031, 1}}), 'd', {"sutki"}, false, 6.0},
        {"a computer that calls in, by run", objectOf(1, {{43211, 1}}), 'r', {"rour"}, true, 250.0},
        {"... and none in a table without Nitka", objectOf(1, {{43211, 1}}), 'h', {"hour1"}, true, 0.0},
        {"a member unknown to the adapter", objectOf(1, {{9991, 1}}), 'd', {"sutki"}, false, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(objectVolume(c.node, c.letter, c.tables, c.inM3), c.volume, 1e-6 * std::max(1.0, c.volume));
    }
}

TEST_F(ViewerObjectTotals, WithoutAnObjectReportNothingIsWrittenAndTheTotalsStillReset)
{
    WorkTables(databases().work).Creat('s');
    ReportWorkState reports;
    reports.ObjVolTotal = 1;
    reports.ObjVolWorkTotal = 2;
    reports.ObjEnergyTotal = 3;
    reports.ReportVolTotal = 4;
    Summa(reports, std::nullopt, QStringLiteral("\t\tВсего \t5,0 (м3)"));
    EXPECT_EQ(reports.ObjVolTotal + reports.ObjVolWorkTotal + reports.ObjEnergyTotal, 0.0);
    EXPECT_EQ(reports.ReportVolTotal, 4.0) << "the list's total stays";
    EXPECT_EQ(databases().work.open(QStringLiteral("StrAV")).rowCount(), 0);
}

} // namespace
} // namespace qm::viewer::test
