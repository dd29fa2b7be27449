// The archiving dialog: the latest month from the clock, the month, year and spin
// rules, the captions and month names of each language; and "Поместить в архив"
// in the main window, with the contract hour of the selected pipe and without an
// archiver.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/declarations/schemas.h"
#include "testsupport/application.h"
#include "viewer/core/tests/tablesupport.h"
#include "viewer/mainwindow/archivecontents.h"
#include "viewer/mainwindow/toarch.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// The day is captured by value, so the clock stays valid after this call returns; each reading
// gives noon of that day.
Clock at(QDate day)
{
    return [day] { return QDateTime(day, QTime(12, 0)); };
}

TEST(ViewerArchivingDialog, TheMonthIsNeverLaterThanTwoMonthsBeforeToday)
{
    // Qt needs its application object before the first widget is built, and these tests have no
    // window fixture to make one.
    qm::test::application();
    // 17 May 2024 less two months gives March 2024, which is both the limit and the month first
    // offered.
    TToArch dialog(UiLanguage::Russian, at(QDate(2024, 5, 17)));
    dialog.show();
    EXPECT_EQ(dialog.LatestArchiveMonth, QDate(2024, 3, 1));
    EXPECT_EQ(dialog.PeriodStart, QDate(2024, 3, 1));
    EXPECT_EQ(dialog.ComboBox1->currentText(), " март");
    EXPECT_EQ(dialog.Edit1->text(), "2024");
    EXPECT_TRUE(dialog.Label5->text().isEmpty());

    dialog.VibMon(5); // June: later than March
    EXPECT_EQ(dialog.PeriodStart, QDate(2024, 3, 1));
    // Month indexes count from 0, so 2 is March: the list is turned back together with the date,
    // not left on the refused June.
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 2);
    dialog.VibMon(0);
    EXPECT_EQ(dialog.PeriodStart, QDate(2024, 1, 1));

    // A typed year counts from the next month choice or spin; a bad one is undone.
    dialog.Edit1->setText(QStringLiteral("2003"));
    // Clyear checks the typed year but leaves the period alone, hence still January 2024.
    dialog.Clyear();
    EXPECT_EQ(dialog.PeriodStart, QDate(2024, 1, 1));
    // The limit compares whole dates, not month numbers: December is allowed here because 2003
    // lies before March 2024.
    dialog.VibMon(11);
    EXPECT_EQ(dialog.PeriodStart, QDate(2003, 12, 1));
    // Text that is no number gives way to the last good year, 2003.
    dialog.Edit1->setText(QStringLiteral("20x3"));
    dialog.Clyear();
    EXPECT_EQ(dialog.Edit1->text(), "2003");
    // A spin moves the year and keeps the month: December 2003 goes up to 2004, then down twice to
    // 2002.
    dialog.SpinButton1Up->click();
    EXPECT_EQ(dialog.PeriodStart, QDate(2004, 12, 1));
    dialog.SpinButton1Down->click();
    dialog.SpinButton1Down->click();
    EXPECT_EQ(dialog.PeriodStart, QDate(2002, 12, 1));
    // From November 2002, 21 spins reach November 2023, which is still allowed; the 22nd would
    // give November 2024 and is pulled back to March.
    dialog.VibMon(10);
    for (int spin = 0; spin < 22; ++spin)
        dialog.SpinButton1Up->click();
    EXPECT_EQ(dialog.PeriodStart, QDate(2024, 3, 1)) << "November 2024 is too late";

    // Upward past 9999 the year becomes 0.
    dialog.Edit1->setText(QStringLiteral("9999"));
    dialog.Clyear();
    dialog.SpinButton1Up->click();
    EXPECT_EQ(dialog.Edit1->text(), "0");
    dialog.SpinButton1Up->click();
    EXPECT_EQ(dialog.Edit1->text(), "1");
}

TEST(ViewerArchivingDialog, CaptionsAndMonthNamesOfEachLanguage)
{
    qm::test::application();
    // The leading spaces belong to the expected month names. The English dialog shares the Russian
    // captions and differs in its months, which are in capitals after four spaces.
    const struct {
        UiLanguage language;
        const char *caption, *yes, *no, *january, *december;
    } cases[] = {
        {UiLanguage::Russian, "Архивация", "Да", "Нет", " январь", " декабрь"},
        {UiLanguage::Ukrainian, "Залучення до архiву", "Так", "Нi", " сiчень", " грудень"},
        {UiLanguage::English, "Архивация", "Да", "Нет", "    ЯНВАРЬ", "    ДЕКАБРЬ"},
    };
    for (const auto &c : cases) {
        // The language is fixed when the dialog is built, so each case needs a new one.
        TToArch dialog(c.language, at(QDate(2024, 5, 17)));
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.Button1->text(), QString::fromUtf8(c.yes));
        EXPECT_EQ(dialog.Button2->text(), QString::fromUtf8(c.no));
        ASSERT_EQ(dialog.ComboBox1->count(), 12);
        EXPECT_EQ(dialog.ComboBox1->itemText(0), QString::fromUtf8(c.january));
        EXPECT_EQ(dialog.ComboBox1->itemText(11), QString::fromUtf8(c.december));
    }
}

TEST(ViewerArchivingDialog, YesRunsThePassOverTheChosenMonthAndCloses)
{
    qm::test::application();
    TToArch dialog(UiLanguage::Ukrainian, at(QDate(2005, 5, 2)));
    QDate passed;
    // The pass runs inside the click, so its checks are made while the dialog is busy, and the
    // month is known once click() returns.
    dialog.runPass = [&](QDate month) {
        passed = month;
        dialog.showTable(QStringLiteral(" ДОБОВI "));
        dialog.showRows(3, 12);
        EXPECT_EQ(dialog.Label5->text(), " ДОБОВI ");
        // The bar counts rows, not percent: 3 of 12 reads as 3, not 25.
        EXPECT_EQ(dialog.ProgressBar1->value(), 3);
        EXPECT_FALSE(dialog.Button1->isEnabled()) << "no second pass meanwhile";
    };
    dialog.show();
    dialog.Button1->click();
    EXPECT_EQ(passed, QDate(2005, 3, 1));
    EXPECT_FALSE(dialog.isVisible());
}

// Runs the archiving from the main window's menu on a home folder with an identified computer, an
// archive folder and a live sutki table of two rows. Each test adds what else it needs, and reads
// the result from the message boxes, the archive folder and the rows left in the live tables.
class ViewerArchivingMenu : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\n");
        identifyComputer(QTime(10, 0));
        // The Windows-style path leads to arc in the home folder, which is where archives() looks.
        writeViewerIni("Arch_Path=c:\\arc\n");
        // Rows on both sides of the contract hour of 1 January 2024.
        addRows("sutki", {QDateTime(QDate(2024, 1, 1), QTime(9, 0)), QDateTime(QDate(2024, 1, 1), QTime(10, 0))});
    }

    // The environment belongs to the whole process, so a programs folder changed by one test would
    // otherwise carry over into the next.
    void TearDown() override
    {
        qputenv("QUELMAR_PROGRAMS_DIR", builtPrograms_);
        ViewerWindowTest::TearDown();
    }

    // Sorting by name gives the comparisons a fixed order, in which sutki_0124 comes before
    // sutki_1223 though it is the later month.
    QStringList archives() const { return QDir(inHome(QStringLiteral("arc"))).entryList(QDir::Files, QDir::Name); }

    // A live table in the adapter's layout with a row of the pipe at each moment.
    void addRows(const char *name, const QList<QDateTime> &moments) const
    {
        const QString table = QLatin1String(name);
        // Creates the table as well as filling it, so each table name is meant for one call per
        // test; sutki is already taken by SetUp.
        base().create(table, adapter::schemaForName(table)->fieldList());
        tables::Table rows = base().open(table);
        for (const QDateTime &moment : moments) {
            rows.append();
            rows.field(u"N_QorNit").setInt(kPipe);
            rows.field(u"Dat").setDateTime(moment);
            rows.post();
        }
    }

    // Read when the fixture object is built, which is before SetUp and before a test can change
    // the variable.
    const QByteArray builtPrograms_ = qgetenv("QUELMAR_PROGRAMS_DIR");
};

TEST_F(ViewerArchivingMenu, PutIntoArchiveUsesTheSelectedPipesContractHour)
{
    auto window = makeWindow(UiLanguage::Russian, QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    window->show();
    EXPECT_FALSE(window->menus().action("Extract")->isVisible());
    // The contract hour comes with the selected pipe; the next check makes sure of it, because the
    // split between the two months rests on it.
    window->pipeTree()->setCurrentItem(window->pipeTree()->topLevelItem(0));
    ASSERT_EQ(window->state().context.ContractHour, QTime(10, 0));

    window->menus().action("N14")->trigger();
    TToArch *dialog = window->archivingDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->PeriodStart, QDate(2024, 1, 1));
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(boxes.size(), 1u) << "what was archived";
    // With the day starting at 10:00, the row of 1 January 09:00 falls on the gas day of 31
    // December and goes to 1223; the row of 10:00 goes to 0124. One pass therefore covers the
    // chosen month and the earlier one.
    EXPECT_EQ(archives(), (QStringList{"sutki_0124.rar", "sutki_1223.rar"}))
        << "09:00 on the first belongs to December";
    EXPECT_EQ(base().open(QStringLiteral("sutki")).rowCount(), 0);
}

TEST_F(ViewerArchivingMenu, ArchiveContentsListsTheArchivedMonths)
{
    auto window = makeWindow();
    window->show();
    window->menus().action("N14")->trigger();
    window->archivingDialog()->Button1->click();
    window->menus().action("N24")->trigger();
    ASSERT_TRUE(window->archiveContents()->isVisible());
    const QListWidget *list = window->archiveContents()->ListBox1;
    // Fatal, because item() returns null past the end of the list and the next lines would
    // dereference it.
    ASSERT_EQ(list->count(), 2);
    // The months are not listed by time: 01.24 stands before the older 12.23.
    EXPECT_EQ(list->item(0)->text(), "01.24");
    EXPECT_EQ(list->item(1)->text(), "12.23");
}

TEST_F(ViewerArchivingMenu, WithoutTheArchiverTheDialogClosesAndNothingIsArchived)
{
    auto window = makeWindow();
    window->show();
    // The archiver is taken away after the window is up, so the pass itself has to notice that it
    // is gone.
    useArchiverStandIn(homePath(), {});
    window->menus().action("N14")->trigger();
    window->archivingDialog()->Button1->click();
    EXPECT_FALSE(window->archivingDialog()->isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, "Нет программы архивации 'Winrar.exe'");
    // Rows may leave the live table only once they are archived; a pass that cannot archive must
    // leave both in place.
    EXPECT_EQ(base().open(QStringLiteral("sutki")).rowCount(), 2);
    EXPECT_TRUE(archives().isEmpty());
}

// The operator learns what left the live tables: each table and month with its rows.
TEST_F(ViewerArchivingMenu, ArchivingToldTheTablesMonthsAndRowsMoved)
{
    // Besides the two sutki rows from SetUp, avar gets one row for November and two for January,
    // the last late on the 31st and so still in that month.
    addRows("avar", {QDateTime(QDate(2023, 11, 20), QTime(8, 0)), QDateTime(QDate(2024, 1, 15), QTime(8, 0)),
                     QDateTime(QDate(2024, 1, 31), QTime(23, 0))});
    // The first rour row lies exactly on the contract hour of 1 December and counts for December,
    // which makes three. The row of 1 February 10:00 is past the chosen month and has to stay.
    addRows("rour", {QDateTime(QDate(2023, 12, 1), QTime(10, 0)), QDateTime(QDate(2023, 12, 1), QTime(11, 0)),
                     QDateTime(QDate(2023, 12, 31), QTime(23, 0)), QDateTime(QDate(2024, 2, 1), QTime(10, 0))});
    auto window = makeWindow(UiLanguage::Russian, QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    window->show();
    window->pipeTree()->setCurrentItem(window->pipeTree()->topLevelItem(0));
    window->menus().action("N14")->trigger();
    window->archivingDialog()->Button1->click();

    ASSERT_EQ(boxes.size(), 1u);
    // Months run from the oldest to the newest, and a table is named just where it had rows:
    // November has avar alone. A no-break space holds each name and its count together.
    EXPECT_EQ(boxes.front().text, "Помещены в архив данные по январь 2024 включительно, строк:\n"
                                  "11.2023: avar\u00a01\n"
                                  "12.2023: sutki\u00a01, rour\u00a03\n"
                                  "01.2024: avar\u00a02, sutki\u00a01");
    EXPECT_EQ(base().open(QStringLiteral("avar")).rowCount(), 0);
    EXPECT_EQ(base().open(QStringLiteral("sutki")).rowCount(), 0);
    EXPECT_EQ(base().open(QStringLiteral("rour")).rowCount(), 1) << "February is not archived";
}

// A pass that finds no rows says so, and the dialog closes.
TEST_F(ViewerArchivingMenu, ArchivingToldOfAMonthWithoutData)
{
    auto window = makeWindow(UiLanguage::Russian, QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    window->show();
    window->menus().action("N14")->trigger();
    TToArch *dialog = window->archivingDialog();
    // Two spins take January 2024 back to January 2022, before both sutki rows, so the pass has
    // nothing to move.
    dialog->SpinButton1Down->click();
    dialog->SpinButton1Down->click();
    ASSERT_EQ(dialog->PeriodStart, QDate(2022, 1, 1));
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, "Нет данных для помещения в архив по январь 2022 включительно");
    // An empty pass leaves no archive file behind and takes no row from the live table.
    EXPECT_TRUE(archives().isEmpty());
    EXPECT_EQ(base().open(QStringLiteral("sutki")).rowCount(), 2);
}

} // namespace
} // namespace qm::viewer::test
