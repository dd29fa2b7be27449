// The monthly certificate dialog on a real display, over the February that the
// controller's daily view filled, with a volume pipe chosen and laboratory values
// entered.
#include "viewer/forms/tests/certificatesupport.h"

#include "testsupport/screenshot.h"

#include <QLineEdit>
#include <QTest>

namespace qm::viewer::test {
namespace {

class MonthlyCertificateScreenshot : public MonthlyCertificateTest {};

TEST_F(MonthlyCertificateScreenshot, TheDialogWithAChosenVolumePipe)
{
    storeFlowDays({{QDateTime(QDate(2025, 2, 1), QTime(9, 0)), QTime(9, 0), 1500},
                   {QDateTime(QDate(2025, 2, 2), QTime(9, 0)), QTime(9, 0), 1620.5}});
    show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sertif.get()));
    choose(QStringLiteral("21 ГРС Северная"));
    tables::TableModel &grid = *sertif->gridModel();
    const auto enter = [&](int row, const char *field, double value) {
        ASSERT_TRUE(grid.setData(grid.index(row, grid.table().fieldIndex(QLatin1String(field))), value));
    };
    for (int row = 0; row < 2; ++row) {
        enter(row, "PV21", 0.002);
        enter(row, "PV22", -12.5 + row);
        enter(row, "PV24", 0.01);
    }
    ASSERT_TRUE(grid.post());
    enterHeaderTexts();
    qm::test::expectScreenshot(sertif.get(), QStringLiteral("viewer_monthly_certificate"));
}

} // namespace
} // namespace qm::viewer::test
