// The manual poll page: which flow computers it lists and in which order, the
// request a double-click on a run sends the scanner, and the values it refuses.
#include "common/messages.h"
#include "common/pollrequest.h"
#include "dispatcher/app/manualpage.h"
#include "dispatcher/app/tests/appfixture.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

namespace qm::dispatcher::app::test {
namespace {

class ManualPage : public AppTest {
  protected:
    void SetUp() override
    {
        AppTest::SetUp();
        write([](ombrel::Batch &b) {
            computer(b, 12, "ГРС Левая", "Direct", 1); // capital D: an unknown link kind
            computer(b, 3, "Zeta", "direct", 2);
            b.qor(3).write(ombrel::qor::run, 1, QStringLiteral("Нитка А"));
            b.qor(3).write(ombrel::qor::type, QStringLiteral("Mirelda"));
            computer(b, 7, "Альфа", "TCP", 1);
            computer(b, 5, "Zorro", "phone", 0);
            computer(b, 12345678, "ИП Восток", "direct", 1);
            b.qor(12345678).write(ombrel::qor::IPServ, 1);
        });
    }

    static void computer(ombrel::Batch &b, int number, const char *name, const char *connect, int runs)
    {
        auto section = b.qor(number);
        section.write(ombrel::qor::name, QString::fromUtf8(name));
        section.write(ombrel::qor::connect, QString::fromLatin1(connect));
        section.write(ombrel::qor::nrun, runs);
    }

    ManualPollPage &page() { return *dialog->manualPage(); }
    QTreeWidget *tree() { return page().tree(); }
    QStringList computers() { return childTexts(tree()->topLevelItem(0)); }
    QLineEdit *edit(int id) { return control<QLineEdit>(&page(), id); }

    // The dialog on the manual page, the channel map in, the queue running.
    void openOnManualPage()
    {
        startScanner();
        openDialog().StartPartners();
        control<QTabWidget>(dialog.get(), 1002)->setCurrentIndex(0);
        ASSERT_TRUE(tree()->topLevelItemCount() == 1);
    }
};

TEST_F(ManualPage, ListsComputersOfKnownLinksWithTheirRunsInTheChosenOrder)
{
    openOnManualPage();
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Вычислители"));
    EXPECT_EQ(computers(), (QStringList{"(003) Zeta [Mirelda]", "(007) Альфа [Tarvenix]", "(005) Zorro [Tarvenix]",
                                        "(12345678) ИП Восток [Tarvenix]"}));
    EXPECT_EQ(childTexts(item(tree(), "(003) Zeta [Mirelda]")), (QStringList{"(1) Нитка А", "(2) "}));
    EXPECT_EQ(item(tree(), "(005) Zorro [Tarvenix]")->childCount(), 0);

    control<QRadioButton>(&page(), 1037)->click(); // "По адресу"
    EXPECT_EQ(computers(), (QStringList{"(003) Zeta [Mirelda]", "(005) Zorro [Tarvenix]", "(007) Альфа [Tarvenix]",
                                        "(12345678) ИП Восток [Tarvenix]"}));
    // "По имени": Cyrillic first letters before Latin ones; Zeta and Zorro keep the file order.
    control<QRadioButton>(&page(), 1038)->click();
    EXPECT_EQ(computers(), (QStringList{"(007) Альфа [Tarvenix]", "(12345678) ИП Восток [Tarvenix]",
                                        "(003) Zeta [Mirelda]", "(005) Zorro [Tarvenix]"}));
    EXPECT_FALSE(control<QRadioButton>(&page(), 1039)->isChecked());
}

TEST_F(ManualPage, DoubleClickOnARunSendsTheScannerItsPollRequest)
{
    openOnManualPage();
    control<QRadioButton>(&page(), 1004)->click(); // "Суточные"
    edit(1020)->setText(QStringLiteral("2024"));
    edit(1021)->setText(QStringLiteral("3"));
    edit(1022)->setText(QStringLiteral("15"));
    edit(1023)->setText(QStringLiteral("6"));

    doubleClick(tree(), item(tree(), "(2) "));
    ASSERT_TRUE(pumpUntil([&] { return scanner->requests.size() == 1; }));
    EXPECT_EQ(scanner->requests[0], *PollRequestWord::pack({3, 2, 'd', false, 2024, 3, 15, 6}));

    // "Запись в &БД": the scanner stores and goes on from the last stored record.
    control<QCheckBox>(&page(), 1050)->click();
    control<QRadioButton>(&page(), 1029)->click(); // "Скользящие средн. знач."
    doubleClick(tree(), item(tree(), "(1) Нитка А"));
    ASSERT_TRUE(pumpUntil([&] { return scanner->requests.size() == 2; }));
    EXPECT_EQ(scanner->requests[1], *PollRequestWord::pack({3, 1, 'R', true}));
    EXPECT_NE(scanner->requests[1] & (std::uint64_t{1} << 25), 0u);

    // Neither the root nor a computer item is a request.
    doubleClick(tree(), item(tree(), "(003) Zeta [Mirelda]"));
    doubleClick(tree(), tree()->topLevelItem(0));
    pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(scanner->requests.size(), 2u);
}

// The scanner started again sends its map again: the tree is filled anew, and the
// computer the operator opened and the run he picked stay, so that his next
// double-click lands on the same run.
TEST_F(ManualPage, ANewChannelMapKeepsTheOpenComputerAndThePickedRun)
{
    openOnManualPage();
    doubleClick(tree(), item(tree(), "(003) Zeta [Mirelda]")); // opens it
    QTreeWidgetItem *run = item(tree(), "(2) ");
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(run).center());
    ASSERT_EQ(tree()->currentItem(), run);

    winmsg::SendMessage(scanner->window.hwnd(), WM_SEND_CHANNEL_MAP, 0, 0);
    EXPECT_NE(tree()->currentItem(), nullptr);
    EXPECT_TRUE(item(tree(), "(003) Zeta [Mirelda]")->isExpanded());
    EXPECT_FALSE(item(tree(), "(007) Альфа [Tarvenix]")->isExpanded());
    control<QRadioButton>(&page(), 1002)->click(); // "Мгновенные"
    doubleClick(tree(), tree()->currentItem());
    ASSERT_TRUE(pumpUntil([&] { return scanner->requests.size() == 1; }));
    EXPECT_EQ(scanner->requests[0], *PollRequestWord::pack({3, 2, 'c', false, 2000, 1, 1, 0}));
}

TEST_F(ManualPage, ValuesOutsideTheirRangeAreRefusedAndNothingIsQueued)
{
    DialogTimings timings = quickDialogTimings();
    timings.queues.queueStep = 1h; // what is queued stays in the queue
    startScanner();
    openDialog(timings).StartPartners();
    control<QTabWidget>(dialog.get(), 1002)->setCurrentIndex(0);

    const struct {
        int id;
        const char *text;
        const char *message; // empty: taken
        int startYear;       // of the request queued when taken
    } cases[] = {
        {1020, "2035", "Please enter an integer between 2000 and 2031.", 0},
        {1020, "1999", "Please enter an integer between 2000 and 2031.", 0},
        {1020, "2031", "", 2031},
        {1021, "13", "Please enter an integer between 1 and 12.", 0},
        {1022, "x", "Please enter an integer.", 0},
        {1023, "24", "Please enter an integer between 0 and 23.", 0},
        // The end takes part in no request, but is checked all the same.
        {1024, "2050", "Please enter an integer between 1980 and 2049.", 0},
        {1024, "2049", "", 2000},
    };
    tree()->setCurrentItem(item(tree(), "(1) Нитка А"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        const QString before = edit(c.id)->text();
        edit(c.id)->setText(QString::fromLatin1(c.text));
        page().QueueManualRequest();
        const ChannelQueue &queue = dialog->queues().channelQueue(0);
        if (c.startYear != 0) {
            EXPECT_TRUE(boxes.empty());
            ASSERT_FALSE(queue.isEmpty());
            EXPECT_EQ(queue.head().word, *PollRequestWord::pack({3, 1, 'i', false, c.startYear, 1, 1, 0}));
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(boxes[0].caption, QStringLiteral("Brennick"));
            EXPECT_EQ(edit(c.id)->selectedText(), QString::fromLatin1(c.text));
        }
        edit(c.id)->setText(before);
    }
    // The two taken ones, which differ in their start; nothing of the refused ones.
    EXPECT_EQ(dialog->queues().QueuedRequestCount(), 2);
}

TEST_F(ManualPage, ACallingInComputerTakesOnlyStaticParametersAndGasWrites)
{
    DialogTimings timings = quickDialogTimings();
    timings.queues.queueStep = 1h;
    startScanner();
    openDialog(timings).StartPartners();
    tree()->setCurrentItem(item(tree(), "(12345678) ИП Восток [Tarvenix]")->child(0));
    const struct {
        int kind;
        int queued;
    } cases[] = {{1004, 0}, {1003, 1}, {1009, 2}, {1000, 2}};
    for (const auto &c : cases) {
        control<QRadioButton>(&page(), c.kind)->click();
        page().QueueManualRequest();
        EXPECT_EQ(dialog->queues().QueuedRequestCount(), c.queued) << c.kind;
    }
}

} // namespace
} // namespace qm::dispatcher::app::test
