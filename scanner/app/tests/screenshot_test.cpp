// Screenshots of the main dialog and of channel window 1 while the channel reads
// the daily archive of an emulated flow computer into a stand-in of the adapter.
#include "common/captions.h"
#include "common/timecodes.h"
#include "emulators/device/deviceemulator.h"
#include "emulators/standins/launcher.h"
#include "platform/process/process.h"
#include "testsupport/screenshot.h"
#include "platform/winmsg/tests/support.h"
#include "scanner/app/channelwindowoutput.h"
#include "windowsfixture.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>

namespace qm::scanner::app::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kNumber = 17;

class Screenshots : public WindowsTest {
protected:
    void TearDown() override
    {
        dialog.reset();
        engine.reset();
        core.reset();
        if (adapter) {
            adapter->kill();
            adapter->waitForFinished(5000);
        }
        line.stop();
        WindowsTest::TearDown();
    }

    // The daily archive of computer 17 read into a stand-in of the adapter that has
    // the days up to 28 February 2024 and answers each packet with `packetAnswers`.
    void startDailyRead(const QString &packetAnswers);

    emulators::DeviceEmulator line;
    std::unique_ptr<QProcess> adapter;
    std::unique_ptr<ScannerCore> core;
    std::unique_ptr<CoreEngine> engine;
};

void Screenshots::startDailyRead(const QString &packetAnswers)
{
    const QDateTime stored(QDate(2024, 2, 28), QTime(0, 0), Qt::UTC);
    adapter = std::make_unique<QProcess>();
    adapter->start(standin::program(), {QStringLiteral("--caption"), QString::fromUtf16(Caption::Adapter),
                                        QStringLiteral("--result"),
                                        QStringLiteral("%1,%2").arg(*Calendar31Seconds::encode(stored)).arg(packetAnswers)});
    ASSERT_NE(process::WaitForWindow(QString(), QString::fromUtf16(Caption::Adapter), 10s), 0u);

    auto device = std::make_shared<emulators::DeviceModel>(
        emulators::DeviceIdentity{emulators::Protocol::Mirelda, kNumber, 30, 1});
    device->archives().generate('d', QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC), {0, 86400}, 40);
    device->setPageRecords(8);
    line.addDevice(device);
    line.setReplyDelay(120ms);
    const QString tty = line.startPty();
    // Computer 17 on COM1, the port of channel 1.
    writeIni(QStringLiteral("[groups]\nlastGr=0\nwatch=60000\n[ports]\ncom1=%2\n[qor%1]\nname=ГРС Северная\n"
                            "run1=Нитка 1\ntype=MIRELDA\ncom=1\nconnect=DIRECT\nbaudRate=9600\nrepeat=3\n"
                            "wait=1000\ninterval=100\npreamb=2\nnVersPO=30\nBaseDepth=2\n")
                 .arg(kNumber)
                 .arg(tty));

    auto environment = std::make_shared<ChannelEnvironment>(ChannelEnvironment{ini()});
    environment->pause = [](const StopSignal &stop, std::chrono::milliseconds) { return !stop.requested(); };
    windows = std::make_unique<ScannerWindows>(ini(), systemLocalTime, [] { return qint64(kNumber); });
    core = std::make_unique<ScannerCore>(environment, windowOutputs(*windows, logFile, bridge),
                                         std::make_shared<PacketRoad>(), nullptr);
    engine = std::make_unique<CoreEngine>(*core);
    dialog = std::make_unique<MainDialog>(ini(), *engine, *windows, logFile, true);
    dialog->show();
    dialog->channelBox(0)->click();

    control<QLineEdit>(dialog.get(), 1024)->setText(QString::number(kNumber));
    control<QAbstractButton>(dialog.get(), 1005)->click(); // "Суточные"
    control<QAbstractButton>(dialog.get(), 1030)->click(); // "Начать опрос"
    ASSERT_EQ(core->channels().computerMap().channelOf(kNumber), 0);
}

TEST_F(Screenshots, MainDialogAndChannelWindowDuringADailyRead)
{
    startDailyRead(QStringLiteral("0"));
    ASSERT_TRUE(winmsg::test::pumpUntil([&] { return line.requests().size() >= 4; }, 15s));
    QCoreApplication::processEvents();
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("scanner_main"));
    qm::test::expectScreenshot(&windows->channel(0), QStringLiteral("scanner_channel1"));

    ASSERT_TRUE(core->WaitUntilFree(0, 20s));
    dialog.reset();
}

// The adapter, without the packet buffer, waited for a table another program holds
// and answered -2: the read's days wait for the next poll, and the channel window
// says which computer and run they are of.
TEST_F(Screenshots, ChannelWindowWhenATableIsBusy)
{
    startDailyRead(QStringLiteral("-2"));
    ASSERT_TRUE(core->WaitUntilFree(0, 20s));
    QCoreApplication::processEvents();
    qm::test::expectScreenshot(&windows->channel(0), QStringLiteral("scanner_channel1_table_busy"));
    dialog.reset();
}

} // namespace
} // namespace qm::scanner::app::testing
