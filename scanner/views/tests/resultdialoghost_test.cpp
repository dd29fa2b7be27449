#include "scanner/views/resultdialoghost.h"

#include "dialogharness.h"
#include "platform/ui/bridge.h"
#include "scanner/channel/channel.h"
#include "scanner/results/resultdialogs.h"
#include "scanner/views/listdialog.h"
#include "testsupport/eventpump.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qm::scanner {
namespace {

using qm::test::pumpUntil;
using testing::StandInChannel;

QDialog *openDialogTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    }
    return nullptr;
}

// A dialog under the name the choice table gives the static parameters of a
// Mirelda computer below firmware 45 without ktr3coeff or gas_blend; it shows the
// channel's address in its title.
QDialog *makeTitledDialog(CChannel &channel, const DialogContext &)
{
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Вычислитель %1").arg(channel.GetReplyFrame()[1]));
    return dialog;
}

// The worker of a channel's request that ends in its result dialog.
struct RequestWorker {
    explicit RequestWorker(StandInChannel &computer) : computer(computer) {}
    ~RequestWorker()
    {
        if (thread.joinable())
            thread.join();
    }
    void start()
    {
        thread = std::thread([this] {
            result = ShowResultDialog(computer.channel());
            finished = true;
        });
    }

    StandInChannel &computer;
    std::thread thread;
    std::atomic<int> result{-1};
    std::atomic<bool> finished{false};
};

class ResultDialogHosts : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (StandInChannel *computer : {&first, &second}) {
            computer->setResultDialogs(dialogs);
            computer->setRequest('s');
        }
        first.setReply({0x55, 11});
        second.setReply({0x55, 12});
    }

    ui::UiBridge bridge;
    std::shared_ptr<ResultDialogs> dialogs = std::make_shared<ResultDialogs>(
        bridge, std::vector<ScannerDialog>{{"MireldaStaticParamsDlgProc", makeTitledDialog}});
    StandInChannel first{QStringLiteral("type=MIRELDA")};
    StandInChannel second{QStringLiteral("type=MIRELDA")};
};

// Each channel's worker waits in its own dialog; both stand open together, and
// each worker gets the end of its own dialog whichever closes first.
TEST_F(ResultDialogHosts, DialogsOfTwoChannelsOpenTogetherAndCloseInEitherOrder)
{
    for (const bool firstClosesFirst : {true, false}) {
        RequestWorker one(first), two(second);
        one.start();
        two.start();
        ASSERT_TRUE(pumpUntil([] { return openDialogTitled("Вычислитель 11") && openDialogTitled("Вычислитель 12"); }));
        QDialog *early = openDialogTitled(firstClosesFirst ? "Вычислитель 11" : "Вычислитель 12");
        RequestWorker &earlyWorker = firstClosesFirst ? one : two;
        RequestWorker &lateWorker = firstClosesFirst ? two : one;
        early->accept();
        ASSERT_TRUE(pumpUntil([&] { return earlyWorker.finished.load(); }));
        EXPECT_FALSE(lateWorker.finished);
        openDialogTitled(firstClosesFirst ? "Вычислитель 12" : "Вычислитель 11")->reject();
        ASSERT_TRUE(pumpUntil([&] { return lateWorker.finished.load(); }));
        EXPECT_EQ(earlyWorker.result, 1) << "OK: a write frame waits in the send frame";
        EXPECT_EQ(lateWorker.result, 0);
    }
    EXPECT_TRUE(first.output()->log().isEmpty()) << "a shown dialog logs no choice";
}

TEST_F(ResultDialogHosts, AStopOfTheRequestClosesItsDialog)
{
    RequestWorker one(first);
    one.start();
    ASSERT_TRUE(pumpUntil([] { return openDialogTitled("Вычислитель 11") != nullptr; }));
    first.channel().stopSignal().request();
    ASSERT_TRUE(pumpUntil([&] { return one.finished.load(); }));
    EXPECT_EQ(one.result, 0);
    EXPECT_EQ(openDialogTitled("Вычислитель 11"), nullptr);
}

// A choice without a registered dialog keeps the log line of the headless core.
TEST_F(ResultDialogHosts, AnUnregisteredChoiceIsLogged)
{
    first.setRequest('y');
    EXPECT_EQ(ShowResultDialog(first.channel()), 0);
    ASSERT_EQ(first.output()->log().size(), 1);
    EXPECT_TRUE(first.output()->log().front().contains(QLatin1String("MireldaSystemParamsDlgProc")));
}

} // namespace
} // namespace qm::scanner
