// The site's configuration kept in a table for the workstations: what is kept of the
// file, that the same text is not written again, and how a workstation reads it: the
// kept text, read afresh, else its own file while none is kept.
#include "common/siteconfig.h"

#include "common/config/ombrelkeys.h"
#include "platform/tables/table.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace qm::siteconfig {
namespace {

class SiteConfig : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    tables::Database live() const { return tables::Database(home.path()); }

    void writeFile(const QByteArray &text) const
    {
        QFile file(home.filePath(QStringLiteral("ombrel.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    ombrel::Ombrel workstation() const
    {
        return workstationOmbrel(live(), home.filePath(QStringLiteral("ombrel.ini")), ombrel::Reader::Viewer);
    }

    QTemporaryDir home;
};

// Kept: the flow computers' sections with the keys the viewer reads, each header as
// its name alone; families by their stem and a number.
TEST_F(SiteConfig, TheFileIsKeptAsTheViewerReadsItAndOnlyWhenItChanged)
{
    const QByteArray longValue(600, 'x');
    const QByteArray file = "; the configuration program's file\r\nname=before any section\r\n"
                            "[qor5] ; the first\r\ntype=tarvenix\r\n  Password = 4711\r\nKOD=12\r\nIPServ=1\n\r\n"
                            "run2=Main\r\nrun=x\r\nrunA=x\r\nisQ12=1\r\n[groups]\rorder=1\r\n[qorx]\r\nname=y\r\n"
                            "[QOR6]\r\nNazvOrg=" +
                            longValue + "\r\n";
    ASSERT_TRUE(publish(live(), file));
    EXPECT_EQ(published(live()), QByteArray("[qor5]\r\ntype=tarvenix\r\nIPServ=1\r\nrun2=Main\r\nisQ12=1\r\n"
                                            "[QOR6]\r\nNazvOrg=" +
                                            longValue + "\r\n"));
    EXPECT_EQ(live().open(kTable).rowCount(), 9) << "the long line in three rows";
    EXPECT_FALSE(publish(live(), file)) << "the same text again";

    ASSERT_TRUE(publish(live(), "[qor6]\r\ntype=mirelda\r\n"));
    EXPECT_EQ(published(live()), QByteArray("[qor6]\r\ntype=mirelda\r\n"));
}

TEST_F(SiteConfig, AWorkstationReadsTheKeptTextAfreshElseItsOwnFileAndWritesNothing)
{
    writeFile("[qor5]\r\ntype=tarvenix\r\n");
    const ombrel::Ombrel ini = workstation();
    EXPECT_FALSE(published(live()));
    EXPECT_EQ(ini.snapshot().qor(5).read(ombrel::qor::type), QStringLiteral("tarvenix")) << "its own file";

    ASSERT_TRUE(publish(live(), "[qor30002]\r\nIPServ=1\r\n"));
    QThread::msleep(1100);
    const ombrel::Ombrel kept = ini.snapshot();
    EXPECT_EQ(kept.qor(30002).read(ombrel::qor::IPServ), 1);
    EXPECT_FALSE(kept.qor(5).exists()) << "the kept text alone";
    EXPECT_EQ(workstation().snapshot().computerNumbers(), QList<int>{30002});

    ombrel::Batch change;
    change.qor(30002).write(ombrel::qor::IPServ, 0);
    EXPECT_FALSE(ini.apply(change));
    EXPECT_EQ(published(live()), QByteArray("[qor30002]\r\nIPServ=1\r\n"));
}

// A kept table that cannot be read: at first the workstation's own file, later the
// text read before, never an empty configuration.
TEST_F(SiteConfig, AKeptTableThatCannotBeReadLeavesTheTextReadBefore)
{
    writeFile("[qor5]\r\ntype=tarvenix\r\n");
    const auto damage = [&] {
        QFile table(live().filePath(kTable));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
        table.write(QByteArray(4096, 'x'));
    };
    damage();
    EXPECT_EQ(workstation().snapshot().computerNumbers(), QList<int>{5}) << "its own file";

    QFile::remove(live().filePath(kTable));
    ASSERT_TRUE(publish(live(), "[qor30002]\r\nIPServ=1\r\n"));
    const ombrel::Ombrel ini = workstation();
    ASSERT_EQ(ini.snapshot().computerNumbers(), QList<int>{30002});
    damage();
    QThread::msleep(1100);
    EXPECT_EQ(ini.snapshot().computerNumbers(), QList<int>{30002});
}

} // namespace
} // namespace qm::siteconfig
