// The views that the family's menu rules offer for a Tarvenix pipe whose computer
// stores nothing of their kind, opened with the mouse while other computers' rows
// fill their tables: each is titled, and says that it holds no data.
#include "viewer/mainwindow/tests/desktopsupport.h"

#include "testsupport/screenshot.h"

#include <QRadioButton>

namespace qm::viewer::test {
namespace {

class ViewerEmptyViews : public ViewerOnDesktop {
  protected:
    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        identifyComputer(QTime(10, 0));
        // Rows of pipe 11, which the list does not show: the tables are there.
        const QDateTime hour(QDate(2024, 3, 5), QTime(11, 0));
        putRow(QStringLiteral("rour"), {{"N_QorNit", 11}, {"DAT", hour}, {"DAT_END", hour.addSecs(3600)}, {"Rasx", 1}});
        putRow(QStringLiteral("month"), {{"N_QorNit", 11}, {"DAT", hour}, {"DAT_END", hour.addMonths(1)}, {"RASX", 1}});
        putRow(QStringLiteral("bezop"), {{"N_QorNit", 11}, {"Dat", hour}});
        show(1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        clickPipeAt(0);
    }
};

TEST_F(ViewerEmptyViews, EachViewOfferedForATarvenixPipeIsTitledAndSaysItHoldsNoData)
{
    const struct {
        const char *item;
        bool month;
        QString title;
    } views[] = {
        {"N50", false, QStringLiteral("Почасовые")},
        {"MonthlyData", true, QStringLiteral("Месячные")},
        {"SecurityArchive", true, QStringLiteral("Архив безопасност")}, // "безопасностм", as the viewer writes it
    };
    for (const auto &view : views) {
        SCOPED_TRACE(view.item);
        QTest::mouseClick(control<QRadioButton>(view.month ? "RadioMon" : "RadioDay"), Qt::LeftButton);
        runFromViewMenu(view.item);
        EXPECT_TRUE(caption("Label1").contains(view.title)) << caption("Label1").toStdString();
        EXPECT_TRUE(caption("Label1").contains(QStringLiteral("Нитка 1"))) << caption("Label1").toStdString();
        EXPECT_EQ(caption("Label2"), QStringLiteral(" ДАННЫХ НЕТ"));
        if (qstrcmp(view.item, "MonthlyData") == 0)
            qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_monthly_without_data"));
    }
}

} // namespace
} // namespace qm::viewer::test
