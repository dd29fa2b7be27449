// The viewer's main window on a real display over what the demo's devices send,
// stored by the adapter's decoders: the days of a flow computer that calls in, the
// alarms of the Cosvari computer with the texts of its codes, and the instantaneous
// values of a Mirelda and of the Cosvari computer.
#include "adapter/alldecoders.h"
#include "adapter/network/netrecords.h"
#include "emulators/device/factreplies.h"
#include "endtoend/tests/emulatedreplies.h"
#include "platform/ui/reportlist.h"
#include "testsupport/eventpump.h"
#include "testsupport/regionalformats.h"
#include "testsupport/screenshot.h"
#include "testsupport/typestables.h"
#include "viewer/core/viewroutines.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace qm::endtoend::test {
namespace {

using namespace std::chrono_literals;
using qm::test::pumpUntil;

// The views cover March 2024, as the demo's archives do.
const QDateTime kNow(QDate(2024, 3, 11), QTime(12, 0));

class DemoScreenshots : public viewer::test::ViewerWindowTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        decoders = adapter::Decoders{};
        adapter::registerAllDecoders(
            decoders, *setup, {adapter->settings(), adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
        network = std::make_unique<adapter::NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
    }

    void TearDown() override
    {
        network.reset();
        ViewerWindowTest::TearDown();
    }

    // The window on its first pipe, the list of `routine` for the month.
    void expectMonthList(const char *routine, const QString &name)
    {
        const auto window = makeWindow(UiLanguage::Russian, kNow);
        window->resize(1100, 640);
        window->show();
        // The window selects its first pipe once shown.
        pumpUntil([] { return false; }, 300ms);
        window->viewRunner().runView(QString::fromLatin1(routine));
        auto *month = window->findChild<QRadioButton *>(QStringLiteral("RadioMon"));
        ASSERT_NE(month, nullptr);
        QTest::mouseClick(month, Qt::LeftButton);
        pumpUntil([] { return false; }, 300ms);
        EXPECT_GT(window->valueList()->rowCount(), 0);
        qm::test::expectScreenshot(window.get(), name);
    }

    // The window on its first pipe, its instantaneous values.
    void expectInstantaneousView(const QString &name)
    {
        const auto window = makeWindow(UiLanguage::Russian, kNow);
        window->resize(1300, 1000);
        window->show();
        pumpUntil([] { return false; }, 300ms);
        window->viewRunner().runView(QString::fromLatin1(viewer::routine::mgnovP));
        pumpUntil([] { return false; }, 300ms);
        EXPECT_GT(window->valueList()->rowCount(), 20);
        qm::test::expectScreenshot(window.get(), name);
    }

    // The identification, static parameters and current values of run 1.
    void storeFacts(emulators::DeviceModel &model, const scanner::RecordDevice &scanned, int computer)
    {
        ASSERT_EQ(sendPacket('i', 1, computer, scannerRecord(model, scanned, 1, 'i')), 0);
        ASSERT_EQ(sendPacket('s', 1, computer, scannerRecord(model, scanned, 2, 's')), 0);
        ASSERT_EQ(sendPacket('c', 1, computer, scannerRecord(model, scanned, 4, 'c')), 0);
    }

    std::unique_ptr<adapter::NetRecords> network;
};

TEST_F(DemoScreenshots, TheDaysOfAFlowComputerThatCallsIn)
{
    constexpr std::uint32_t kSerial = 30001;
    writeOmbrel("[qor30001]\nname=ГРС Лесная\ntype=mirelda\nIPServ=1\nnrun=1\n");
    const DevicePacket::Header device{45, 26, 0, kSerial, 1};
    const auto send = [&](char letter, const QDateTime &time) {
        return sendNetworkPacket(kSerial, callingInPacket(device, letter, time));
    };
    // The programmed parameters first, as the adapter asks a new computer for them:
    // they name the run and tell the firmware.
    ASSERT_EQ(send('s', QDateTime(QDate(2024, 3, 1), QTime(10, 0))), 0);
    // Its texts, in code page 866, read in the interface's letters.
    const auto facts = [this] { return setup->ombrel.qor(int(kSerial)); };
    ASSERT_TRUE(pumpUntil([&] { return facts().read(ombrel::qor::AlgStr) == QStringLiteral("ГОСТ 30319"); }, 5s));
    EXPECT_EQ(facts().read(ombrel::qor::run, 1), QStringLiteral("Нитка 1"));
    EXPECT_EQ(facts().read(ombrel::qor::complname), QStringLiteral("ГРС"));
    EXPECT_EQ(facts().read(ombrel::qor::versPOstr), QStringLiteral("45.26"));
    for (int day = 1; day <= 10; ++day)
        ASSERT_EQ(send('d', QDateTime(QDate(2024, 3, day), QTime(0, 0))), 0) << day;
    expectMonthList(viewer::routine::Sytki38, QStringLiteral("viewer_calling_in_days"));
}

TEST_F(DemoScreenshots, TheAlarmsOfTheCosvariComputer)
{
    writeOmbrel("[qor1005]\ntype=cosvari\n");
    emulators::DeviceModel model({emulators::Protocol::Cosvari, 5, 30, 1});
    emulators::installCosvariFactReplies(model, {});
    QFile archive(QStringLiteral(ENDTOEND_SOURCE_DIR "/archives/cosvari.txt"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(model.archives().loadScript(QString::fromUtf8(archive.readAll()), &error)) << error.toStdString();

    const scanner::RecordDevice scanned{scanner::RecordFamily::Cosvari, 30, 0, 0};
    ASSERT_EQ(sendPacket('i', 1, 1005, scannerRecord(model, scanned, 1, 'i')), 0);
    QByteArray alarms;
    for (int position = 0; position < int(model.archives().records('a').size()); ++position)
        alarms += model.wireRecord('a', position);
    ASSERT_EQ(sendPacket('a', 1, 1005, alarms), 0);
    expectMonthList(viewer::routine::avarija, QStringLiteral("viewer_cosvari_alarms"));
}

TEST_F(DemoScreenshots, TheInstantaneousValuesOfTheMireldaComputer)
{
    writeOmbrel("[qor1]\ntype=mirelda\nnVersPO=30\n");
    emulators::DeviceModel model({emulators::Protocol::Mirelda, 1, 30, 1});
    emulators::installFactReplies(model, {});
    storeFacts(model, {scanner::RecordFamily::Other, 30, 1, 0}, 1);
    expectInstantaneousView(QStringLiteral("viewer_mirelda_instantaneous"));
}

TEST_F(DemoScreenshots, TheInstantaneousValuesOfTheCosvariComputer)
{
    writeOmbrel("[qor1005]\ntype=cosvari\n");
    emulators::DeviceModel model({emulators::Protocol::Cosvari, 5, 30, 1});
    emulators::installCosvariFactReplies(model, {});
    storeFacts(model, {scanner::RecordFamily::Cosvari, 30, 0, 0}, 1005);
    expectInstantaneousView(QStringLiteral("viewer_cosvari_instantaneous"));
}

} // namespace
} // namespace qm::endtoend::test
