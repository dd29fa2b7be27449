// The pilot of the demo's checks: commands carried out as clicks on the dialog's
// pages once the scanner's channel map is in, and what it answers when a page
// offers nothing to click.
#include "common/pollrequest.h"
#include "dispatcher/app/tests/appfixture.h"
#include "emulators/dispatcherpilot/pilot.h"

namespace qm::dispatcher::app::test {
namespace {

class Pilot : public AppTest {
  protected:
    void SetUp() override
    {
        AppTest::SetUp();
        write([this](ombrel::Batch &b) {
            addComputer(b, 3, 2);
            addComputer(b, 5, 0); // as a file without nrun reads
            b.groups().write(ombrel::groups::order, QStringLiteral("1,2"));
            group(b, 1, "Суточные", "3:12");
            group(b, 2, "Пустая", "5:1");
        });
    }

    static void group(ombrel::Batch &b, int number, const char *name, const char *members)
    {
        b.gr(number).write(ombrel::gr::name, QString::fromUtf8(name));
        b.gr(number).write(ombrel::gr::param, QStringLiteral("d"));
        b.gr(number).write(ombrel::gr::qor, QString::fromLatin1(members));
    }

    // The dialog with a pilot that takes `command` before the channel map is in.
    QString answerTo(const QString &command)
    {
        startScanner();
        openDialog();
        dispatcherpilot::Pilot pilot(*dialog);
        QStringList answers;
        QObject::connect(&pilot, &dispatcherpilot::Pilot::answered, [&](const QString &line) { answers << line; });
        pilot.take(command);
        EXPECT_TRUE(answers.isEmpty()) << "a command waits for the channel map";
        dialog->StartPartners();
        EXPECT_TRUE(pumpUntil([&] { return !answers.isEmpty(); }));
        return answers.value(0);
    }
};

TEST_F(Pilot, AManualPollIsADoubleClickOnTheRunWithTheKindAndTheDatabaseBox)
{
    EXPECT_EQ(answerTo(QStringLiteral("manual 3 2 d")),
              QStringLiteral("done: manual poll 'd' of flow computer 3 run 2 queued"));
    ASSERT_TRUE(pumpUntil([&] { return scanner->requests.size() == 1; }));
    EXPECT_EQ(scanner->requests[0], *PollRequestWord::pack({3, 2, 'd', true}));
}

TEST_F(Pilot, AGroupIsFiredByADoubleClickOnIt)
{
    EXPECT_EQ(answerTo(QStringLiteral("group Суточные")), QStringLiteral("done: group \"Суточные\" fired for 2 runs"));
    ASSERT_TRUE(pumpUntil([&] { return scanner->requests.size() == 2; }));
    EXPECT_EQ(scanner->requests[0], *PollRequestWord::pack({3, 1, 'd', true}));
}

// The demo's check lets the groups fire only once the identifications are stored.
TEST_F(Pilot, AutomaticModeIsTickedOnTheDialog)
{
    write([](ombrel::Batch &b) { b.groups().write(ombrel::groups::auto_, 0); });
    EXPECT_EQ(answerTo(QStringLiteral("auto")), QStringLiteral("done: the poll groups fire on their schedules"));
    EXPECT_TRUE(dialog->queues().autoMode());
}

TEST_F(Pilot, SaysWhatThePagesDoNotOffer)
{
    const struct {
        const char *command;
        const char *answer;
    } cases[] = {
        {"manual 5 1 d", "failed: the manual page lists no run 1 of flow computer 5"},
        {"manual 3 1 Z", "failed: manual takes a computer, a run and a request letter"},
        {"group Пустая", "failed: group \"Пустая\" lists no run to poll"},
        {"group Ночные", "failed: the group page lists no group \"Ночные\""},
        {"poll 3", "failed: \"poll 3\" is no command (manual COMPUTER RUN LETTER, group NAME, auto)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(answerTo(QString::fromUtf8(c.command)), QString::fromUtf8(c.answer));
        dialog.reset();
        scanner.reset();
    }
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace qm::dispatcher::app::test
