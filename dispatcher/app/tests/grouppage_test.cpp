// The group poll page: the groups with their members and runs, what it shows of
// the selected group, and what a double-click or Enter fires.
#include "common/pollrequest.h"
#include "dispatcher/app/grouppage.h"
#include "dispatcher/app/tests/appfixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace qm::dispatcher::app::test {
namespace {

// Copies the words from the head of the queue on, so that one comparison covers both content and
// order.
std::vector<std::uint64_t> queued(const ChannelQueue &queue)
{
    std::vector<std::uint64_t> words;
    for (const QueueEntry &entry : queue.entries())
        words.push_back(entry.word);
    return words;
}

class GroupPage : public AppTest {
  protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // A member reads as number and runs, one digit a run, in polling order: "3:21" is computer
        // 3 with run 2 before run 1. "Утро" thus covers four runs: 3/2, 3/1, 9/1 and 7/1.
        write([this](ombrel::Batch &b) {
            addComputer(b, 3, 2);
            b.qor(3).write(ombrel::qor::run, 2, QStringLiteral("Резерв"));
            addComputer(b, 7, 1);
            b.qor(9).write(ombrel::qor::nrun, 1);
            b.groups().write(ombrel::groups::order, QStringLiteral("1,2"));
            // Member 9 has no name: it is not shown, and 7 stays the third member.
            group(b, 1, "Утро", "dhau0", "3:21,9:1,7:1", "(08:00:00/01:00:00)(20:00:00/00:00:00)");
            // Twelve letters for a single run: firing this group queues twelve requests.
            group(b, 2, "Всё", "idhaurkcsywL", "3:1", "");
        });
    }

    static void group(ombrel::Batch &b, int number, const char *name, const char *letters, const char *members,
                      const char *time)
    {
        auto section = b.gr(number);
        section.write(ombrel::gr::name, QString::fromUtf8(name));
        section.write(ombrel::gr::param, QString::fromLatin1(letters));
        section.write(ombrel::gr::qor, QString::fromLatin1(members));
        section.write(ombrel::gr::time, QString::fromLatin1(time));
    }

    QTreeWidget *tree() { return dialog->groupPage()->tree(); }
    QString shown(int id) { return control<QLabel>(dialog->groupPage(), id)->text(); }

    // The scanner must stand before StartPartners(), which asks it for the channel map. With a
    // queue step of an hour the fired requests stay in the queue for the length of a test, so
    // their count and order can be checked; the 20 ms step of the quick timings would send them
    // off meanwhile.
    void openWithQueueHeld()
    {
        DialogTimings timings = quickDialogTimings();
        timings.queues.queueStep = 1h;
        startScanner();
        openDialog(timings).StartPartners();
    }
};

TEST_F(GroupPage, ShowsGroupsMembersRunsAndTheSelectedGroupsLettersAndSchedule)
{
    openWithQueueHeld();
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    const QTreeWidgetItem *root = tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Группы опроса"));
    EXPECT_EQ(childTexts(root), (QStringList{"Утро", "Всё"}));
    EXPECT_EQ(childTexts(root->child(0)), (QStringList{"(003) ГРС 3 [Tarvenix]", "(007) ГРС 7 [Tarvenix]"}));
    EXPECT_EQ(childTexts(root->child(0)->child(0)), (QStringList{"(2) Резерв", "(1) "}));

    // Computer 7 is selected here, not its group: a selection inside a group shows that group's
    // letters and schedule. The five letters "dhau0" give five lines.
    tree()->setCurrentItem(root->child(0)->child(1));
    EXPECT_EQ(shown(1007), QStringLiteral("Суточные\nОперативные\nАварии\nВмешательства\nСут.отчет (операт.)\n"));
    EXPECT_EQ(shown(1010), QString());
    EXPECT_EQ(shown(1008), QStringLiteral("08:00:00 / 01:00:00\n20:00:00 / 00:00:00\n"));

    tree()->setCurrentItem(root->child(1));
    // Ten lines here and two in label 1010 account for the group's twelve letters.
    EXPECT_EQ(shown(1007).count(QLatin1Char('\n')), 10);
    EXPECT_EQ(shown(1010), QStringLiteral("Атм/Плотн/CO2/N2\nСуточные аварийные\n"));
    EXPECT_EQ(shown(1008), QString());

    // setCurrentItem() takes a non-const item; the root was held as const only for reading.
    tree()->setCurrentItem(const_cast<QTreeWidgetItem *>(root));
    EXPECT_EQ(shown(1007), QString());
}

TEST_F(GroupPage, DoubleClickFiresTheGroupAMemberOrARunAtTheHeadsOfTheQueues)
{
    openWithQueueHeld();
    QTreeWidgetItem *morning = item(tree(), QStringLiteral("Утро"));
    // Held by reference, so each check below reads the queue as it stands at that moment.
    const ChannelQueue &queue = dialog->queues().channelQueue(0);

    doubleClick(tree(), morning->child(1)); // computer 7, the third member
    // The report letter waits in the queue too, on its way to the viewer.
    EXPECT_EQ(queued(queue),
              (std::vector{word(7, 1, 'd'), word(7, 1, 'h'), word(7, 1, 'a'), word(7, 1, 'u'), word(7, 1, '0')}));

    // The five letters of this run go ahead of the five of computer 7, which makes ten.
    doubleClick(tree(), morning->child(0)->child(1)); // run 1 of computer 3
    EXPECT_EQ(queued(queue).front(), word(3, 1, 'd'));
    EXPECT_EQ(dialog->queues().QueuedRequestCount(), 10);

    // The whole group, in the group's order at the head; the copies it already had
    // move up. Computer 9, not shown, is polled with the group.
    doubleClick(tree(), morning);
    // Four runs of five letters make 20. The ten already queued are moved rather than added again,
    // or the count would be 30.
    EXPECT_EQ(dialog->queues().QueuedRequestCount(), 20);
    EXPECT_EQ(queued(queue).front(), word(3, 2, 'd'));

    // Enter does what a double-click does, on the page shown; the root fires nothing.
    dialog->queues().DropComputerRequests(3);
    // With all three computers dropped the queues are empty, so the twelve counted next come from
    // Enter alone.
    dialog->queues().DropComputerRequests(7);
    dialog->queues().DropComputerRequests(9);
    tree()->setCurrentItem(item(tree(), QStringLiteral("Всё")));
    QTest::keyClick(tree(), Qt::Key_Return);
    EXPECT_EQ(dialog->queues().QueuedRequestCount(), 12);
    tree()->setCurrentItem(tree()->topLevelItem(0));
    QTest::keyClick(tree(), Qt::Key_Return);
    // Escape rejects a QDialog by default. The dialog must stay visible here, and the count must
    // stay at 12 after both keys.
    QTest::keyClick(tree(), Qt::Key_Escape);
    EXPECT_EQ(dialog->queues().QueuedRequestCount(), 12);
    EXPECT_TRUE(dialog->isVisible());
}

// Members are numbered by their place, so a place cut to eight bits would turn 300 into 300 − 256
// = 44. The test therefore fires both: computer 300 must queue its own four letters, and 44 its
// own.
TEST_F(GroupPage, AMemberBeyondTheTwoHundredFiftyFifthFiresItself)
{
    // Written before the dialog opens. It replaces the letters and members of group 1 from SetUp()
    // and leaves group 2 out of the order.
    write([this](ombrel::Batch &b) {
        QStringList members;
        for (int number = 1; number <= 300; ++number) {
            addComputer(b, number, 1);
            members.append(QStringLiteral("%1:1").arg(number));
        }
        b.groups().write(ombrel::groups::order, QStringLiteral("1"));
        auto big = b.gr(1);
        big.write(ombrel::gr::name, QStringLiteral("Все ГРС"));
        big.write(ombrel::gr::param, QStringLiteral("dhau"));
        big.write(ombrel::gr::qor, members.join(QLatin1Char(',')));
    });
    openWithQueueHeld();
    doubleClick(tree(), item(tree(), QStringLiteral("(300) ГРС 300 [Tarvenix]")));
    EXPECT_EQ(queued(dialog->queues().channelQueue(0)),
              (std::vector{word(300, 1, 'd'), word(300, 1, 'h'), word(300, 1, 'a'), word(300, 1, 'u')}));
    // The child is the run under computer 44. Its requests go to the head, ahead of the four of
    // computer 300.
    doubleClick(tree(), item(tree(), QStringLiteral("(044) ГРС 44 [Tarvenix]"))->child(0));
    EXPECT_EQ(queued(dialog->queues().channelQueue(0)).front(), word(44, 1, 'd'));
}

} // namespace
} // namespace qm::dispatcher::app::test
