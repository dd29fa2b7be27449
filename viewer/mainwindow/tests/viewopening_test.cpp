// How a view opens in the main window on a real display, chosen with the mouse:
// before the first record of its kind is stored it is titled with its view, pipe and
// period over an empty list; the parameter views open at their first row, the views
// whose rows end in totals at their last.
#include "viewer/mainwindow/tests/demodata.h"

#include "testsupport/screenshot.h"

#include <QRadioButton>
#include <QScrollBar>

namespace qm::viewer::test {
namespace {

// The pipes in the order of the ident table, which the pipe list keeps.
enum PipeRow { Tarvenix, Mirelda, Cosvari };

class ViewTitled : public ViewerOnDesktop {
  protected:
    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\n[qor12]\ntype=mirelda\n[qor13]\ntype=cosvari\n");
        const QTime ten(10, 0);
        identifyComputer(ten);
        // Board 27 keeps gas compositions; firmware 38 alarm situations.
        putIdent(121, {{"TypeTV", 2}, {"TypDan", 380}, {"NPlat", 27}, {"KontrH", ten}, {"NameNit", QStringLiteral("Восток")}});
        putIdent(131, {{"TypeTV", 3}, {"TypDan", 40}, {"KontrH", ten}, {"NameNit", QStringLiteral("Запад")}});
        show(3, QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    }

    struct EmptyView {
        PipeRow pipe;
        bool month;
        const char *item;
        const char16_t *title;
    };
    void open(const EmptyView &view)
    {
        clickPipeAt(view.pipe);
        QTest::mouseClick(control<QRadioButton>(view.month ? "RadioMon" : "RadioDay"), Qt::LeftButton);
        runFromViewMenu(view.item);
    }
};

TEST_F(ViewTitled, EachViewBeforeItsFirstRecordNamesViewPipeAndPeriodOverAnEmptyList)
{
    const EmptyView views[] = {
        {Tarvenix, false, "N4", u" Оперативные данные  за 10 март Выч. N 5 Тр-пр. N 1:\"Нитка 1\" (газ)"},
        {Tarvenix, true, "Alarms", u" Диагностические сообщения  за  март Выч. № 5 Тр-пр. № 1:\"Нитка 1\"  (газ)"},
        {Tarvenix, false, "SecurityArchive", u" Архив безопасностм  за 10.03.2024 Выч. N 5 Тр-пр. N 1:\"Нитка 1\"  (газ)"},
        {Cosvari, true, "DailyAlarmData", u" Суточные аварийные  за  март Выч. N 13 Тр-пр. N 1:\"Запад\"  (газ)"},
        {Mirelda, false, "DailyAlarmData", u" Суточные аварийные  за 10.03.2024 Выч. N 12 Тр-пр. N 1:\"Восток\"  (газ)"},
        {Mirelda, true, "N94", u"Состав газа  данные  за  март Выч. № 12 Тр-пр. № 1:\"Восток\" (газ)"},
        {Mirelda, false, "N94", u"Состав газа  данные  за 10 март Выч. № 12 Тр-пр. № 1:\"Восток\" (газ)"},
    };
    for (const EmptyView &view : views) {
        SCOPED_TRACE(view.item);
        open(view);
        EXPECT_EQ(caption("Label1").toStdString(), QString::fromUtf16(view.title).toStdString());
        EXPECT_EQ(caption("Label2"), QStringLiteral(" ДАННЫХ НЕТ"));
        EXPECT_EQ(list()->rowCount(), 0);
        EXPECT_TRUE(list()->isVisible());
    }
    EXPECT_TRUE(boxes.empty()) << "a table not made yet is no error";
}

TEST_F(ViewTitled, ScreenshotsOfEmptyViews)
{
    const struct {
        EmptyView view;
        const char *name;
    } shots[] = {
        {{Tarvenix, false, "N4", nullptr}, "viewer_empty_operative"},
        {{Tarvenix, true, "SecurityArchive", nullptr}, "viewer_empty_security_archive"},
        {{Mirelda, true, "DailyAlarmData", nullptr}, "viewer_empty_alarm_situations"},
    };
    for (const auto &shot : shots) {
        open(shot.view);
        pumpUntil([] { return false; }, 200ms);
        qm::test::expectScreenshot(window.get(), QLatin1String(shot.name));
    }
}

class FirstRowShown : public ViewerOnTheDemosData {
  protected:
    void SetUp() override
    {
        ViewerOnTheDemosData::SetUp();
        // The rest of the month's days, so that a month ends in its totals far below.
        for (int pipe : {11, 21})
            for (int day = 9; day <= 31; ++day)
                putRow(QStringLiteral("sutki"), {{"N_QorNit", pipe},
                                                 {"Dat", QDateTime(QDate(2024, 3, day), QTime(10, 0))},
                                                 {"Dat_End", QDateTime(QDate(2024, 3, day).addDays(1), QTime(10, 0))},
                                                 {"Rasx", 12.5}});
        // Short enough that no view's list fits.
        showDemo(QSize(1100, 320));
    }

    QScrollBar *rows() const { return list()->verticalScrollBar(); }
};

TEST_F(FirstRowShown, TheParameterViewsOpenAtTheirFirstRowAndTheTotalledViewsAtTheirLast)
{
    const struct {
        int pipe;
        bool month;
        const char *item;
        bool atTop;
    } views[] = {
        {11, true, "DailyData", false}, {11, false, "N7", true}, {10051, false, "N8", true},
        {21, true, "DailyData", false}, {10051, false, "N7", true},
    };
    for (const auto &view : views) {
        SCOPED_TRACE(std::to_string(view.pipe) + " " + view.item);
        selectPipe(view.pipe);
        monthMode(view.month);
        runFromViewMenu(view.item);
        pumpUntil([] { return false; }, 100ms);
        ASSERT_GT(rows()->maximum(), 0) << "the list fits: nothing to show; rows " << list()->rowCount() << ", height " << list()->viewport()->height() << ", window " << window->height();
        EXPECT_EQ(rows()->value(), view.atTop ? rows()->minimum() : rows()->maximum());
    }
}

} // namespace
} // namespace qm::viewer::test
