// The demo's ini files across its starts: the operator's values and removals stay,
// this run's addresses are written over them.
#include "emulators/demoini/demoini.h"

#include "platform/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::demoini {
namespace {

const QByteArray kDefaults = "[ports]\ncom1=@PTY@\n[qor1]\nname=ГРС Северная\nwait=4000\nrepeat=6\n"
                             "[qor1005]\nIP=127.0.0.1\nPORT=0\n";
const QByteArray kOwn = "[ports]\ncom1=/dev/pts/7\n[qor1005]\nIP=127.0.0.1\nPORT=40123\n";

class DemoIni : public ::testing::Test {
protected:
    QString path() const { return QDir(m_home.path()).filePath(QStringLiteral("ombrel.ini")); }
    void write(const QByteArray &utf8)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(codepage::toCp1251(QString::fromUtf8(utf8).replace(QLatin1String("\n"), QLatin1String("\r\n"))));
    }
    QString read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? codepage::fromCp1251(file.readAll()) : QString();
    }
    bool bringUpDemo() const { return bringUp(path(), parseText(kDefaults), parseText(kOwn)); }

private:
    QTemporaryDir m_home;
};

TEST_F(DemoIni, AMissingFileIsWrittenWholeWithThisRunsAddresses)
{
    ASSERT_TRUE(bringUpDemo());
    // A new section follows a blank line, as the profile layer writes one.
    EXPECT_EQ(read(), QStringLiteral("[ports]\r\ncom1=/dev/pts/7\r\n\r\n[qor1]\r\nname=ГРС Северная\r\n"
                                     "wait=4000\r\nrepeat=6\r\n\r\n[qor1005]\r\nIP=127.0.0.1\r\nPORT=40123\r\n"));
}

// The operator changed a value and a key's case, removed a key of computer 1 and
// the whole of computer 1005, and added a computer of his own.
TEST_F(DemoIni, TheOperatorsValuesAndRemovalsStayAndOnlyTheAddressesFollowTheRun)
{
    write("[Ports]\ncom1=/dev/pts/2\ncom3=/dev/ttyUSB0\n[qor1]\nname=ГРС Новая\nWAIT=9000\n[qor30003]\nname=Своя\n");
    ASSERT_TRUE(bringUpDemo());
    EXPECT_EQ(read(), QStringLiteral("[Ports]\r\ncom1=/dev/pts/7\r\ncom3=/dev/ttyUSB0\r\n[qor1]\r\nname=ГРС Новая\r\n"
                                     "WAIT=9000\r\nrepeat=6\r\n[qor30003]\r\nname=Своя\r\n"));
}

} // namespace
} // namespace qm::demoini
