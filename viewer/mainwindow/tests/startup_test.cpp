// The main window's start and close on home folders of their own: the calendar by
// the contract hour, the message of a missing ident table, the request and Objects
// files, the close that writes the list's font and the check marks and deletes the
// extracted month tables, and the menus of the two modes.
#include "viewer/mainwindow/nastr.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/profile/profile.h"
#include "viewer/core/lifecycle.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm::viewer::test {
namespace {

using ViewerStartup = ViewerWindowTest;

// The window takes its clock from the test, so the date stays 5 March 2024 while the time of day
// changes. Before the contract hour of 10:00 the gas day is still 4 March; from 10:00 on it is 5
// March.
TEST_F(ViewerStartup, TheCalendarStartsOnTheGasDayOfTheContractHour)
{
    identifyComputer(QTime(10, 0));
    // Both sides of the boundary, to the second: 09:59:59 still belongs to the 4th, 10:00 sharp
    // opens the 5th.
    const std::pair<QTime, QDate> cases[] = {
        {QTime(8, 0), QDate(2024, 3, 4)},
        {QTime(9, 59, 59), QDate(2024, 3, 4)},
        {QTime(10, 0), QDate(2024, 3, 5)},
        {QTime(23, 0), QDate(2024, 3, 5)},
    };
    for (const auto &[time, day] : cases) {
        SCOPED_TRACE(time.toString().toStdString());
        // Each time needs a window of its own, because the day is chosen at the start from the
        // clock handed in here.
        const auto window = makeWindow(UiLanguage::Russian, QDateTime(QDate(2024, 3, 5), time));
        EXPECT_FALSE(window->state().pipe.IdentMissing);
        EXPECT_EQ(window->state().context.ContractHour, QTime(10, 0));
        // Calendar and view state must name the same day: Kalend holds the whole date, SelDay its
        // day number, 4 or 5.
        EXPECT_EQ(window->findChild<QDateEdit *>(QStringLiteral("Kalend"))->date(), day);
        EXPECT_EQ(window->state().view.SelDay, day.day());
        EXPECT_TRUE(window->state().view.DayMode);
    }
}

// Nobody closes the window here: the test waits up to 5 seconds for it to hide by itself after the
// message.
TEST_F(ViewerStartup, AnEmptyIdentTableOnTheDispatchComputerIsToldOnceAndTheWindowCloses)
{
    emptyIdentTable();
    auto window = makeWindow();
    EXPECT_TRUE(window->state().pipe.IdentMissing);
    window->show();
    EXPECT_TRUE(pumpUntil([&] { return !window->isVisible(); }, 5s));
    // One more round of events lets a second message arrive before they are counted; without it a
    // size of 1 would say little about "once".
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Отсутствует либо пуста база идентификаторов. Опросите идентификаторы "
                                            "всех вычислителей"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Просмотр"));
    EXPECT_EQ(window->state().pipe.CurPipeId, 0) << "no pipe was selected";
    EXPECT_EQ(window->findChild<QTreeWidget *>(QStringLiteral("MyList1"))->currentItem(), nullptr);
}

// Tarvenix.ini overwritten by a binary: its settings are the defaults, whose base
// folder holds no pipes here. The operator reads what is wrong, not a call to poll
// the idents; where the default folder holds pipes, the viewer warns and goes on.
TEST_F(ViewerStartup, ASettingsFileThatIsNoTextIsToldAsSuch)
{
    // The ident table lies in base, which the ruined settings file no longer names, so the first
    // start looks in the default folder and finds none.
    identifyComputer(QTime(10, 0));
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and E is one. Zero bytes stand ahead of [Files]: a readable section name does not make the
    // file pass as text.
    const char binary[] = "\x7f"
                          "ELF\x02\x01\x01\x00\x00\x00[Files]";
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    // The 1 taken off is the literal's own terminator, which leaves 17 bytes.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), QByteArray(binary, sizeof binary - 1));
    const QString ini = inHome(QStringLiteral("Tarvenix.ini"));
    {
        // The enclosing block destroys this window before the second start on the same home
        // folder.
        auto window = makeWindow();
        window->show();
        EXPECT_TRUE(pumpUntil([&] { return !window->isVisible(); }, 5s));
        QApplication::processEvents();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Файл настроек %1 не является текстовым. Настройки взяты по умолчанию, "
                                                "но в папке таблиц по умолчанию %2 нет базы идентификаторов. "
                                                "Восстановите файл настроек.")
                                     .arg(ini, window->state().folders.BasePath));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Просмотр"));
    }

    const QString defaultBase = inHome(QStringLiteral("dispatch/tables"));
    ASSERT_TRUE(QDir().mkpath(defaultBase));
    // QFile::copy does not overwrite and reports failure by its result, so a failed copy stops the
    // test here instead of looking like a missing table later. The settings file stays binary; the
    // table in the default folder is what differs from the first start.
    ASSERT_TRUE(QFile::copy(inHome(QStringLiteral("base/ident.DB")), defaultBase + QStringLiteral("/ident.DB")));
    // The first start's message must go, or the wait below would end at once and the count would
    // come to 2.
    boxes.clear();
    auto window = makeWindow();
    window->show();
    EXPECT_TRUE(pumpUntil([&] { return !boxes.empty(); }, 5s));
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Файл настроек %1 не является текстовым. Настройки взяты по умолчанию, в этот "
                             "файл ничего не записывается.")
                  .arg(ini));
    EXPECT_EQ(boxes[0].style, unsigned(ui::MB_OK | ui::MB_ICONWARNING));
    EXPECT_TRUE(window->isVisible());
    window->close();
}

// The mode decides whether missing idents end the program: a workstation gets a message too, but
// its window stays and the environment dialog opens beside it.
TEST_F(ViewerStartup, AWorkstationWithoutIdentsStaysOpen)
{
    writeViewerIni("[view]\nMode=Workstation\n");
    auto window = makeWindow(UiLanguage::English);
    window->show();
    EXPECT_TRUE(pumpUntil([&] { return !boxes.empty(); }, 5s));
    QApplication::processEvents();
    EXPECT_EQ(boxes.at(0).text, QStringLiteral("The ident. table is absent or empty Pool idents of all calculaters"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->environmentDialog()->isVisible()) << "to point the workstation at its base folder";
    window->close();
}

// An ident table that is there but does not open is no reason to poll the idents:
// the operator reads, once, which table refused what and where to set it right.
TEST_F(ViewerStartup, AnIdentTableTheTablePasswordDoesNotOpenIsToldAsSuchOnce)
{
    // The table itself exists; the wrong password written next is what keeps the viewer out of it.
    identifyComputer(QTime(10, 0));
    writeViewerIni("TablePassword=wrong\n[view]\nMode=Workstation\n");
    auto window = makeWindow();
    window->show();
    EXPECT_TRUE(pumpUntil([&] { return !boxes.empty(); }, 5s));
    QApplication::processEvents();
    // A single box also shows that no call to poll the idents follows the message about the
    // password.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ошибка базы данных: Пароль таблиц не подходит к %1. Укажите верный пароль "
                                            "таблиц в Tarvenix.ini, раздел [Files], ключ TablePassword.")
                                 .arg(inHome(QStringLiteral("base/ident.DB"))));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Просмотр"));
    EXPECT_TRUE(window->environmentDialog()->isVisible()) << "the workstation's settings, as without idents";
    window->close();
}

// The start resets the request file whatever it held, and creates an Objects file where there is
// none. An empty Objects file counts as no objects, so the pipe list is shown instead of the tree.
TEST_F(ViewerStartup, TheRequestFileHoldsOneZeroRecordAndTheObjectsFileIsMadeEmpty)
{
    identifyComputer(QTime(10, 0));
    QDir().mkpath(inHome(QStringLiteral("base")));
    QFile old(requestFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content has the right length but the wrong bytes, so a start that merely checked the
    // size and kept the file would fail.
    old.write(QByteArray(93, '\x11'));
    // Closing flushes the buffered bytes; otherwise they could reach the file after the window has
    // reset it.
    old.close();

    const auto window = makeWindow();
    EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0'));
    // Existence is checked on its own, since a read of no bytes would not tell an empty file from
    // an absent one.
    EXPECT_TRUE(QFile::exists(inHome(QStringLiteral("base/Objects"))));
    EXPECT_EQ(fileBytes(inHome(QStringLiteral("base/Objects"))).size(), 0);
    EXPECT_FALSE(window->state().pipe.ObjectsPresent);
    EXPECT_TRUE(window->state().pipe.PipeListShown);
    EXPECT_EQ(window->state().reports.PeriodTotals, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_FALSE(window->TimeReport->isActive());
}

TEST_F(ViewerStartup, ObjectsInTheObjectsFileShowTheObjectTree)
{
    identifyComputer(QTime(10, 0));
    QFile objects(inHome(QStringLiteral("base/Objects")));
    ASSERT_TRUE(objects.open(QIODevice::WriteOnly));
    // Two whole records of zeros: the size of the file is enough to bring up the tree, with no
    // object named in it.
    objects.write(QByteArray(2 * kObjectRecordSize, '\0'));
    objects.close();
    const auto window = makeWindow();
    EXPECT_TRUE(window->state().pipe.ObjectsPresent);
    EXPECT_FALSE(window->state().pipe.PipeListShown);
}

TEST_F(ViewerStartup, ARequestFileAnotherProgramHoldsDoesNotHangTheStart)
{
    identifyComputer(QTime(10, 0));
    // The capture has to be in place before the window is made, as the lines looked for are logged
    // during the start.
    LogCapture log(lcViewer());
    QDir().mkpath(inHome(QStringLiteral("base")));
    const int other = ::open(QFile::encodeName(requestFile()).constData(), O_RDWR | O_CREAT, 0666);
    // A flock lock belongs to the open file description, so this second open within one process
    // blocks the viewer just as another program would. A failed open above gives -1 and is caught
    // here too.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    QElapsedTimer timer;
    timer.start();
    const auto window = makeWindow();
    // The lock is still held while the time is taken. The check is not a fatal one, so the
    // descriptor is closed below even after a slow start.
    EXPECT_LT(timer.elapsed(), 3000);
    ::close(other);
    EXPECT_TRUE(log.contains(QStringLiteral("the start goes on without the request file")));
    EXPECT_TRUE(log.contains(QStringLiteral("held by another program (5 attempts)")));
    EXPECT_FALSE(window->state().pipe.IdentMissing) << "the start went on";
}

TEST_F(ViewerStartup, TheCloseWritesTheFontAndTheMarksAndDeletesOnlyTheExtractedTables)
{
    identifyComputer(QTime(10, 0));
    // Diapazon and SummSutki start as the opposite of what the close should write: 0 becomes 1 and
    // 1 becomes 0 through the two menu items below. Values left as they were would fail.
    writeViewerIni("[view]\nFontSize=9\nFont=Arial\nFontStyle=1\nFontStyle1=1\nDiapazon=0\nSummSutki=1\n");
    const QDir arcTemp(inHome(QStringLiteral("ArcTemp")));
    // This makes ArcTemp and, inside it, a folder whose name looks like a table's.
    ASSERT_TRUE(arcTemp.mkpath(QStringLiteral("sub.DB")));
    for (const char *name : {"sutki_0324.DB", "hour1_0324.db", "notes.txt", "sub.DB/inner.DB"}) {
        QFile file(arcTemp.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    auto window = makeWindow();
    window->show();
    actionOf(window.get(), "N12")->setChecked(true);
    actionOf(window.get(), "N10")->setChecked(false);
    // The settings are written and the tables deleted by the close, not by the destructor: the
    // window object still lives during the checks.
    window->close();

    const profile::IniFile ini(inHome(QStringLiteral("Tarvenix.ini")));
    // The fallback "missing" tells a key that was not written from one written with any expected
    // value.
    const auto key = [&ini](const char *name) {
        return ini.readString(QStringLiteral("view"), QLatin1String(name), QStringLiteral("missing"));
    };
    EXPECT_EQ(key("FontSize"), "9");
    EXPECT_EQ(key("Font"), "Arial");
    EXPECT_EQ(key("FontStyle"), "1");
    EXPECT_EQ(key("FontStyle1"), "1");
    // The two colours and SummOper were not in the settings file above; the close writes them with
    // the values the window started with.
    EXPECT_EQ(key("FontColor"), "16777215");
    EXPECT_EQ(key("WindColor"), "8421376");
    EXPECT_EQ(key("Diapazon"), "1");
    EXPECT_EQ(key("SummSutki"), "0");
    EXPECT_EQ(key("SummOper"), "0");
    // Both tables are gone, whatever the case of their extension. The text file stays, and so does
    // the folder in spite of its .DB name, with the table inside it untouched.
    EXPECT_EQ(arcTemp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("notes.txt"), QStringLiteral("sub.DB")}));
    EXPECT_TRUE(QFile::exists(arcTemp.filePath(QStringLiteral("sub.DB/inner.DB"))));
}

TEST_F(ViewerStartup, TheModeChoosesTheMenusAndTimers)
{
    identifyComputer(QTime(10, 0));
    {
        // No Mode is set for this first window, which gives the dispatch computer's menus and
        // leaves both timers idle.
        const auto window = makeWindow();
        EXPECT_TRUE(actionOf(window.get(), "N13")->isVisible());
        EXPECT_FALSE(actionOf(window.get(), "N82")->isVisible());
        EXPECT_FALSE(actionOf(window.get(), "Zapros")->isVisible());
        EXPECT_FALSE(window->Timer1->isActive());
        EXPECT_FALSE(window->TimeReq->isActive());
        EXPECT_FALSE(actionOf(window.get(), "N2")->isEnabled());
        EXPECT_FALSE(actionOf(window.get(), "N67")->isEnabled());
        EXPECT_TRUE(actionOf(window.get(), "N56")->isEnabled());
    }
    // Zapr picks the request items by number, with comma and space both accepted as separators: 1,
    // 5 and 12 bring up N70, N74 and N81. The file is written before the second window, which
    // reads it at its start.
    writeViewerIni("[view]\nMode=Workstation\nZapr=1,5 12\n");
    const auto window = makeWindow(UiLanguage::English);
    EXPECT_FALSE(actionOf(window.get(), "N13")->isVisible());
    EXPECT_TRUE(actionOf(window.get(), "N82")->isVisible());
    EXPECT_TRUE(actionOf(window.get(), "Zapros")->isVisible());
    // Names are gathered in menu order and together with their texts, so a wrong item, order or
    // language shows in one comparison.
    QStringList shown;
    for (QAction *item : window->menus().popup("Zapros")->actions()) {
        if (item->isVisible())
            shown << item->objectName() + QLatin1Char('=') + item->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("N70=Identificator"), QStringLiteral("N74=Chemistry structure"),
                                  QStringLiteral("N81= Daily alarmes")}));
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_EQ(window->Timer1->interval(), 60000) << "the form's period until the settings change";
    EXPECT_TRUE(window->TimeReq->isActive());
    EXPECT_EQ(window->TimeReq->interval(), 1000);
}

} // namespace
} // namespace qm::viewer::test
