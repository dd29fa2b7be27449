// The range dialog offscreen: the check of its four parts, and the three period
// dialogs on it with what they show, keep and write.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "viewer/mainwindow/diapazon.h"
#include "viewer/mainwindow/perioddialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qm::viewer::test {
namespace {

// Checks the range dialog twice over: shown directly, with bad input in its date and time edits,
// and opened by the period dialogs, which turn the entries into a start and an end. For the latter
// a test first calls whenShown, which queues the typing and the OK click, and then the Ask call
// that opens the dialog. The fixture keeps one window for the whole test, so what one call
// remembers is visible to the next.
class ViewerRangeDialog : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        identifyComputer(QTime(10, 0));
        window = makeWindow();
        dialog = window->rangeDialog();
    }
    // Types into the edits when the dialog opens, notes what it showed, presses OK.
    void whenShown(std::function<void()> typing)
    {
        // The typing is copied into the timer because whenShown returns before it runs.
        QTimer::singleShot(0, window.get(), [this, typing] {
            // The tests pick from this list by position: 0 to 2 are the start date, 3 and 4 its
            // hour and minute, 5 the end day, and the last tells whether the hour panel is shown.
            // It is filled before typing, so it holds what the dialog offered.
            shown = {dialog->D1->text(), dialog->M1->text(), dialog->Y1->text(), dialog->H1->text(),
                     dialog->Min1->text(), dialog->D2->text(), dialog->Panel1->isVisibleTo(dialog) ? "panel" : ""};
            typing();
            dialog->OKBtn->click();
        });
    }
    void type(QLineEdit *edit, const char *text) { edit->setText(QLatin1String(text)); }

    std::unique_ptr<TTarvenix> window;
    TDiapazon *dialog = nullptr;
    QStringList shown;
};

TEST_F(ViewerRangeDialog, EachBadPartIsToldAndKeepsItsBound)
{
    const QDateTime before(QDate(2025, 6, 1), QTime(10, 0));
    dialog->setBounds(before, before.addDays(1));
    // Two of the cases fail in the end time, which counts only while the hours are shown.
    dialog->setHoursShown(true);
    // Shown without a modal loop, so the test itself clicks OK and looks at the dialog right
    // after.
    dialog->show();
    // Each failed part gives one message, dates before times, and the first failure takes the
    // focus. In the last case the year is wrong, yet the focus goes to the day edit D1, where the
    // date begins.
    const struct {
        const char *what;
        std::function<void()> typing;
        QStringList messages;
        const char *focus;
    } cases[] = {
        {"31.02", [this] { type(dialog->D1, "31"), type(dialog->M1, "02"); }, {"Неверная дата"}, "D1"},
        {"hour 25", [this] { type(dialog->H2, "25"); }, {"Неверное время"}, "H2"},
        {"two parts", [this] { type(dialog->Y1, "x"), type(dialog->Min2, "61"); },
         {"Неверная дата", "Неверное время"}, "D1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The edits still hold the bad text of the case before, so they are filled again along
        // with both bounds.
        dialog->setBounds(before, before.addDays(1));
        dialog->DialogRangeFrom = before;
        dialog->DialogRangeTo = before.addDays(1);
        boxes.clear();
        c.typing();
        dialog->OKBtn->click();
        QStringList messages;
        for (const ui::MessageBoxRequest &box : boxes)
            messages.append(box.text);
        EXPECT_EQ(messages, c.messages);
        EXPECT_TRUE(dialog->isVisible()) << "not accepted";
        EXPECT_EQ(dialog->focusWidget()->objectName(), QLatin1String(c.focus));
        EXPECT_EQ(dialog->DialogRangeFrom.date(), before.date()) << "a failed part keeps its bound";
    }
    // The same dialog accepts good bounds after the refusals, and 7:30 is kept because the hours
    // are shown.
    dialog->setBounds(QDateTime(QDate(2025, 6, 3), QTime(7, 30)), QDateTime(QDate(2025, 6, 4), QTime(8, 0)));
    dialog->OKBtn->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->DialogRangeFrom, QDateTime(QDate(2025, 6, 3), QTime(7, 30)));
}

TEST_F(ViewerRangeDialog, DayRangesAreWholeDaysAndTheDialogKeepsWhatWasEntered)
{
    // The end passed in is exclusive and the day shown is the last one included: an end of 16 June
    // shows 15. On the way back 12 typed becomes 13 June 00:00. The 99 in the hidden hour edit
    // must not stop OK.
    QDateTime start(QDate(2025, 6, 15), QTime(10, 0)), end = start.addDays(1);
    whenShown([this] { type(dialog->D1, "10"), type(dialog->D2, "12"), type(dialog->H1, "99"); });
    window->periodDialogs().AskDayRange(start, end);
    EXPECT_EQ(shown, (QStringList{"15", "06", "2025", "10", "00", "15", ""})) << "the last day; no hour panel";
    EXPECT_EQ(start, QDateTime(QDate(2025, 6, 10), QTime(0, 0))) << "the hidden hours count nothing";
    EXPECT_EQ(end, QDateTime(QDate(2025, 6, 13), QTime(0, 0)));
    EXPECT_TRUE(window->state().view.RangeChosen);
    EXPECT_FALSE(window->state().view.RangeNotAsked);

    // July is passed in, but the June dates entered above are shown: a range already chosen wins
    // over the caller's.
    QDateTime other(QDate(2025, 7, 1), QTime(10, 0)), otherEnd = other.addDays(1);
    whenShown([] {});
    window->periodDialogs().AskDayRange(other, otherEnd);
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"10", "06", "2025"})) << "the dates entered before";
}

TEST_F(ViewerRangeDialog, HourRangesShowAndWriteTheRememberedHours)
{
    QDateTime start(QDate(2025, 6, 15), QTime(10, 0)), end(QDate(2025, 6, 16), QTime(10, 0));
    // Only the times are typed, so both dates stay. No day is added to the end here, unlike in a
    // day range: it becomes 16 June 08:45.
    whenShown([this] { type(dialog->H1, "7"), type(dialog->Min1, "15"), type(dialog->H2, "8"), type(dialog->Min2, "45"); });
    window->periodDialogs().AskHourRange(start, end);
    EXPECT_EQ(shown.mid(3, 2), (QStringList{"10", "00"})) << "no Hour1: the hour of the period's start";
    EXPECT_EQ(shown.last(), QStringLiteral("panel"));
    EXPECT_EQ(start, QDateTime(QDate(2025, 6, 15), QTime(7, 15)));
    EXPECT_EQ(end, QDateTime(QDate(2025, 6, 16), QTime(8, 45)));
    const tarvenix::Tarvenix ini(inHome(QStringLiteral("Tarvenix.ini")));
    // The fallback -1 is no hour or minute, so a key that was not written fails the check.
    EXPECT_EQ(ini.read(tarvenix::view::Hour1, -1), 7);
    EXPECT_EQ(ini.read(tarvenix::view::Min1, -1), 15);
    EXPECT_EQ(ini.read(tarvenix::view::Hour2, -1), 8);
    EXPECT_EQ(ini.read(tarvenix::view::Min2, -1), 45);

    window->state().view.RangeChosen = false;
    whenShown([] {});
    window->periodDialogs().AskHourRange(start, end);
    // Typed as 7 and read from the file as the number 7, the hour is shown with two digits.
    EXPECT_EQ(shown.mid(3, 2), (QStringList{"07", "15"})) << "Hour1 and Min1 from the file";
}

} // namespace
} // namespace qm::viewer::test
