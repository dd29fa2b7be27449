// The views that the families' menu rules offer for a pipe whose computer stores
// nothing of their kind, opened with the mouse while other computers' rows fill
// their tables: each is titled, and says that it holds no data.
#include "viewer/mainwindow/tests/desktopsupport.h"

#include "testsupport/screenshot.h"

#include <QFile>
#include <QRadioButton>

namespace qm::viewer::test {
namespace {

class ViewerEmptyViews : public ViewerOnDesktop {
  protected:
    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        identifyComputer(QTime(10, 0));
        // Computers that keep no security archive beside the Tarvenix one.
        putIdent(131, {{"TypeTV", 3}, {"TypDan", 40}, {"KontrH", QTime(10, 0)}, {"NameNit", QStringLiteral("Запад")}});
        putIdent(141, {{"TypeTV", 4}, {"TypDan", 50}, {"KontrH", QTime(10, 0)}, {"NameNit", QStringLiteral("Хром")}});
        // Rows of pipe 11, which the list does not show: the tables are there.
        const QDateTime hour(QDate(2024, 3, 5), QTime(11, 0));
        putRow(QStringLiteral("rour"), {{"N_QorNit", 11}, {"DAT", hour}, {"DAT_END", hour.addSecs(3600)}, {"Rasx", 1}});
        putRow(QStringLiteral("month"), {{"N_QorNit", 11}, {"DAT", hour}, {"DAT_END", hour.addMonths(1)}, {"RASX", 1}});
        putRow(QStringLiteral("bezop"), {{"N_QorNit", 11}, {"Dat", hour}});
        show(3, QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        clickPipeAt(0);
    }

    void expectTitledWithoutData(const QString &title, const QString &pipe)
    {
        EXPECT_TRUE(caption("Label1").contains(title)) << caption("Label1").toStdString();
        EXPECT_TRUE(caption("Label1").contains(pipe)) << caption("Label1").toStdString();
        EXPECT_EQ(caption("Label2"), QStringLiteral(" ДАННЫХ НЕТ"));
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
        expectTitledWithoutData(view.title, QStringLiteral("Нитка 1"));
        if (qstrcmp(view.item, "MonthlyData") == 0)
            qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_monthly_without_data"));
    }
}

// The scanner asks none of these computers for a security archive, yet their menu
// rules leave the item offered.
TEST_F(ViewerEmptyViews, TheSecurityArchiveOfEachFamilyThatKeepsNoneIsTitledAndSaysItHoldsNoData)
{
    const struct {
        int row;
        QString pipe;
    } pipes[] = {{1, QStringLiteral("Запад")}, {2, QStringLiteral("Хром")}, {0, QStringLiteral("Нитка 1")}};
    for (const auto &pipe : pipes) {
        SCOPED_TRACE(pipe.pipe.toStdString());
        clickPipeAt(pipe.row);
        runFromViewMenu("SecurityArchive");
        expectTitledWithoutData(QStringLiteral("Архив безопасност"), pipe.pipe);
        EXPECT_EQ(list()->rowCount(), 0) << "pipe 11's record";
    }
}

// A view whose table turns out damaged: after the message, the pane keeps the view's
// frame, its title and its close button, and says what is wrong with the table,
// also when the message is not told again.
TEST_F(ViewerEmptyViews, DamagedViewFramedWithItsTitleItsCloseButtonAndTheProblem)
{
    const QString file = inHome(QStringLiteral("base/sutki.DB"));
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write(QByteArray(4096, '\x5A'));
    garbage.close();
    const QString problem =
        QStringLiteral(" Таблица %1 повреждена. Восстановите её из резервной копии или сообщите администратору "
                       "комплекса.")
            .arg(file);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "told" : "told before");
        runFromViewMenu("DailyData");
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(caption("Label1").contains(QStringLiteral("Суточные"))) << caption("Label1").toStdString();
        EXPECT_TRUE(caption("Label1").contains(QStringLiteral("Нитка 1"))) << caption("Label1").toStdString();
        EXPECT_EQ(caption("Label2"), problem);
        EXPECT_TRUE(control<QWidget>("ButtonX")->isVisible());
        EXPECT_TRUE(control<QWidget>("Label2")->isVisible());
        if (run == 0)
            qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_main_damaged_table"));
        // The close button closes it as any view.
        QTest::mouseClick(control<QWidget>("ButtonX"), Qt::LeftButton);
        EXPECT_EQ(caption("Label1"), QStringLiteral(" "));
        EXPECT_EQ(caption("Label2"), QStringLiteral(" "));
    }
}

} // namespace
} // namespace qm::viewer::test
