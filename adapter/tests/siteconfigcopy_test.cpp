// The site's configuration that the adapter keeps on its table server for the
// workstations, through the intake: from its start, and again after a stored packet
// once ombrel.ini changed, without the device passwords; a table it cannot write is
// logged once and keeps no packet from being stored.
#include "adapter/declarations/log.h"
#include "adapter/outputs/siteconfigcopy.h"
#include "adapter/tests/intakesupport.h"
#include "common/siteconfig.h"

namespace qm::adapter::test {
namespace {

class SiteConfigKept : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\npassword=4711\nKod=12\n");
        restartAdapter();
        ASSERT_TRUE(base().onServer());
        putIdent(51, {{QStringLiteral("TypeTV"), 0}, {QStringLiteral("KontrH"), QTime(9, 0)}});
    }

    // A packet of a letter that no table takes: stored, and the work after it runs.
    std::int32_t sendPacketOfNoTable() const { return sendPacket('w', 1, 5, QByteArray(10, 'x')); }
};

TEST_F(SiteConfigKept, TheConfigurationIsKeptFromTheStartAndAfterAPacketOnceItChanged)
{
    SiteConfigCopy copy(setup->store.database(), setup->ombrel);
    packets->addAfterStore(&copy);
    const QByteArray first = "[qor5]\r\ntype=tarvenix\r\n";
    EXPECT_EQ(siteconfig::published(base()), first);

    writeOmbrel("[qor5]\ntype=tarvenix\n[qor30002]\nIPServ=1\n");
    EXPECT_EQ(siteconfig::published(base()), first) << "kept again as the adapter goes on";
    ASSERT_EQ(sendPacketOfNoTable(), PacketIntake::kStored);
    EXPECT_EQ(siteconfig::published(base()), QByteArray("[qor5]\r\ntype=tarvenix\r\n[qor30002]\r\nIPServ=1\r\n"));
}

TEST_F(SiteConfigKept, ATableItCannotWriteIsLoggedOnceAndThePacketsAreStored)
{
    base().create(siteconfig::kTable, {{QStringLiteral("Other"), tables::FieldType::Short}});
    LogCapture log(lcAdapter());
    SiteConfigCopy copy(setup->store.database(), setup->ombrel);
    packets->addAfterStore(&copy);
    EXPECT_EQ(sendPacketOfNoTable(), PacketIntake::kStored);
    EXPECT_EQ(sendPacketOfNoTable(), PacketIntake::kStored);
    EXPECT_EQ(log.count(QStringLiteral("is not kept for the workstations")), 1) << log.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace qm::adapter::test
