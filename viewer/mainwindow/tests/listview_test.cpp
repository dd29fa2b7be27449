// A list view run in the main window: its content in MyList2 with the titles and
// menus, the graph drawn instead of the list, and a database error that leaves the
// list, the menus and the cursors as they were and is told once, naming the table.
#include "viewer/core/tests/tablesupport.h"
#include "viewer/mainwindow/tests/windowsupport.h"
#include "viewer/mainwindow/viewdisplay.h"

#include "platform/chart/chartview.h"
#include "platform/tables/tests/testutil.h"
#include "platform/ui/reportlist.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// A view of the selected pipe's ident row.
void identView(ViewRun &run)
{
    run.addColumn(run.texts().TxtDate, 60);
    run.addColumn(QStringLiteral("Имя"), kWidthFitContents);
    run.result().Label1 = QStringLiteral(" Паспорт");
    tables::Query rows = run.search(QStringLiteral("Ident"), FilterPipe(kPipe));
    for (bool more = rows.first(); more; more = rows.next())
        run.addRow(QStringLiteral("01.03"), {rows.field("NameNit").asString(), QStringLiteral("beyond the columns")});
}

class ViewerFrameWindow : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        identifyComputer(QTime(9, 0));
        window = makeWindow();
        window->show();
        registerView(window->viewRoutines(), window->viewServices(), QString::fromLatin1(routine::sytki),
                     [](const ViewerState &) { return ViewSpec{'d', QStringLiteral("Ident"), false}; }, identView);
        window->viewRoutines().add(QString::fromLatin1(routine::N_GrafClick), [this] { ++graphDrawn; });
    }

    void runView() { window->viewRunner().runView(QString::fromLatin1(routine::sytki)); }
    ui::ReportList *list() const { return window->valueList(); }
    bool enabled(const char *item) const { return window->menus().action(item)->isEnabled(); }
    QString title() const { return window->findChild<QLabel *>(QStringLiteral("Label1"))->text(); }
    QString subtitle() const { return window->findChild<QLabel *>(QStringLiteral("Label2"))->text(); }
    bool waitCursor() const
    {
        return list()->cursor().shape() == Qt::WaitCursor || window->pipeTree()->cursor().shape() == Qt::WaitCursor;
    }

    std::unique_ptr<TTarvenix> window;
    int graphDrawn = 0;
};

TEST_F(ViewerFrameWindow, TheListShowsTheViewsContentAndTheMenusFollowTheView)
{
    window->menus().action("N2")->setEnabled(true);
    runView();
    EXPECT_FALSE(list()->isHidden());
    EXPECT_EQ(list()->columnCount(), 2);
    ASSERT_EQ(list()->rowCount(), 1);
    EXPECT_EQ(list()->cell(0, 1), QStringLiteral("Нитка 1"));
    EXPECT_EQ(window->viewDisplay().shown().rows.at(0).cells.at(1), QStringLiteral("beyond the columns"));
    EXPECT_GT(list()->columnWidth(1), list()->fontMetrics().horizontalAdvance(QStringLiteral("Нитка 1")));
    EXPECT_EQ(title(), QStringLiteral(" Паспорт"));
    EXPECT_TRUE(enabled("N_Graf") && enabled("N_Graf1") && enabled("Excel1"));
    EXPECT_FALSE(enabled("N2") || enabled("N23")) << "this view has no report";
    EXPECT_FALSE(waitCursor());
    EXPECT_EQ(window->state().view.CurDataKind, 'd');
    EXPECT_EQ(graphDrawn, 0);
}

TEST_F(ViewerFrameWindow, AViewWithoutGraphRowsSwitchesTheGraphItemsOffAndTheNextViewOn)
{
    registerView(window->viewRoutines(), window->viewServices(), QString::fromLatin1(routine::avarija),
                 [](const ViewerState &) { return ViewSpec{'a', QStringLiteral("Ident"), true, false}; }, identView);
    window->viewRunner().runView(QString::fromLatin1(routine::avarija));
    EXPECT_FALSE(enabled("N_Graf") || enabled("N_Graf1") || enabled("N10"));
    EXPECT_TRUE(enabled("Excel1") && enabled("N2"));
    runView();
    EXPECT_TRUE(enabled("N_Graf") && enabled("N_Graf1") && enabled("N10"));
}

TEST_F(ViewerFrameWindow, WithTheGraphShownTheGraphIsDrawnAnewAndTheListStaysHidden)
{
    runView();
    list()->hide();
    window->graph()->show();
    runView();
    EXPECT_EQ(graphDrawn, 1);
    EXPECT_TRUE(list()->isHidden());
}

// A dialog of the run (the period asked, the archiver waited for) runs the events:
// the rows of the last run are not seen meanwhile, and the new ones are shown after.
TEST_F(ViewerFrameWindow, WhileARunHandlesEventsTheListOfTheLastRunIsHidden)
{
    QCoreApplication::processEvents(); // the window's activation
    runView();
    QCoreApplication::processEvents();
    ASSERT_FALSE(list()->isHidden()) << "a run that ended hides no list later";
    std::optional<bool> hiddenDuringDialog;
    registerView(window->viewRoutines(), window->viewServices(), QString::fromLatin1(routine::sytki),
                 [](const ViewerState &) { return ViewSpec{'d', QStringLiteral("Ident"), false}; },
                 [&](ViewRun &run) {
                     QEventLoop dialog;
                     QTimer::singleShot(0, &dialog, &QEventLoop::quit);
                     dialog.exec();
                     hiddenDuringDialog = list()->isHidden();
                     identView(run);
                 });
    runView();
    EXPECT_EQ(hiddenDuringDialog, true);
    EXPECT_FALSE(list()->isHidden());
}

// The view keeps its frame, its title and columns without rows, and says what is
// wrong; the menus and the cursors stay as they were.
TEST_F(ViewerFrameWindow, AHeldLiveTableIsToldOnceTheViewKeepsItsFrameAndTheMenusAndCursorsStayAsTheyWere)
{
    runView();
    window->menus().action("N2")->setEnabled(true);
    window->menus().action("Excel1")->setEnabled(false);
    viewerIdle(window->databases());
    {
        const WriterElsewhere holder(window->databases().varpel.filePath(QStringLiteral("Ident")),
                                     WriterElsewhere::Lock::Exclusive);
        runView();
    }
    ASSERT_EQ(boxes.size(), 1u);
    const QString told = boxes.front().text;
    const QString lead = QStringLiteral("Ошибка базы данных: ");
    EXPECT_TRUE(told.startsWith(lead)) << told.toStdString();
    EXPECT_FALSE(list()->isHidden());
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(list()->columnCount(), 2);
    EXPECT_EQ(title(), QStringLiteral(" Паспорт"));
    EXPECT_EQ(subtitle(), QLatin1Char(' ') + told.mid(lead.size())) << "what is wrong";
    EXPECT_TRUE(enabled("N2"));
    EXPECT_FALSE(enabled("Excel1"));
    EXPECT_FALSE(waitCursor());
}

// What a probe left where a live table belongs: told once and at once, in the
// operator's language, with the table's file and what to do, never the database
// engine's English.
TEST_F(ViewerFrameWindow, ADamagedTableOrAFolderInItsPlaceIsToldOnceByItsFile)
{
    const QString name = QStringLiteral("dailyOfSutki");
    registerView(
        window->viewRoutines(), window->viewServices(), name,
        [](const ViewerState &) { return ViewSpec{'d', QStringLiteral("sutki"), false}; },
        [](ViewRun &run) { run.search(QStringLiteral("sutki"), FilterPipe(kPipe)); });
    const QString file = inHome(QStringLiteral("base/sutki.DB"));
    const QString damaged = QStringLiteral("Ошибка базы данных: Таблица %1 повреждена. Восстановите её из резервной "
                                           "копии или сообщите администратору комплекса.")
                                .arg(file);
    const struct {
        const char *name;
        std::function<void()> damage;
        QString told;
    } cases[] = {
        {"a damaged file",
         [&] {
             QFile garbage(file);
             ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
             garbage.write(QByteArray(4096, '\x5A'));
         },
         damaged},
        // Derived, this count would hold the viewer for many minutes.
        {"a planted iteration count in its password record",
         [&] {
             const tables::Database base(QFileInfo(file).path(), {{kPassword}});
             base.create(QStringLiteral("sutki"), {{QStringLiteral("Dat"), tables::FieldType::Timestamp}}, kPassword);
             tables::test::sqliteCli(
                 file, QStringLiteral("UPDATE _password SET hash = CAST('pbkdf2-sha256:2000000000:' AS BLOB) || "
                                      "zeroblob(32)"));
         },
         damaged},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(file)); },
         QStringLiteral("Ошибка базы данных: На месте таблицы %1 находится папка. Удалите или переименуйте эту папку.")
             .arg(file)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        QDir(file).removeRecursively();
        c.damage();
        boxes.clear();
        QElapsedTimer clock;
        clock.start();
        window->viewRunner().runView(name);
        EXPECT_LT(clock.elapsed(), 1000);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().text, c.told);
        EXPECT_EQ(boxes.front().caption, QStringLiteral("Просмотр"));
    }
}

// Each view over a damaged table meets it again: it is told once in a run of the
// viewer, and again only once its file has changed (here: written anew, still
// damaged); each run's frame says what is wrong.
TEST_F(ViewerFrameWindow, ADamagedTableIsToldOnceInARunUntilItsFileChanges)
{
    runView();
    const QString name = QStringLiteral("dailyOfSutki");
    registerView(
        window->viewRoutines(), window->viewServices(), name,
        [](const ViewerState &) { return ViewSpec{'d', QStringLiteral("sutki"), false}; },
        [](ViewRun &run) { run.search(QStringLiteral("sutki"), FilterPipe(kPipe)); });
    const auto damage = [file = inHome(QStringLiteral("base/sutki.DB"))](int bytes) {
        QFile garbage(file);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(bytes, '\x5A'));
    };
    damage(4096);
    for (int view = 0; view < 3; ++view) {
        window->viewRunner().runView(name);
        EXPECT_FALSE(list()->isHidden());
        EXPECT_EQ(list()->rowCount(), 0);
        EXPECT_TRUE(subtitle().contains(QStringLiteral(" повреждена."))) << subtitle().toStdString();
    }
    EXPECT_EQ(boxes.size(), 1u);

    damage(8192);
    window->viewRunner().runView(name);
    window->viewRunner().runView(name);
    EXPECT_EQ(boxes.size(), 2u);
}

} // namespace
} // namespace qm::viewer::test
