// The gas passport dialog on a real display, filled with a day's analysis, in
// Russian and in Ukrainian.
#include "viewer/forms/tests/passportsupport.h"

#include "testsupport/screenshot.h"

#include <QLineEdit>
#include <QTest>

namespace qm::viewer::test {
namespace {

class GasPassportDialogScreenshot : public PassportTest {
  protected:
    void expectShown(const QString &name)
    {
        GasPassportDialog dialog(state);
        fillDay(dialog);
        typeOperatorTexts(dialog);
        emit dialog.findChild<QLineEdit *>(QStringLiteral("eLPU"))->editingFinished();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        qm::test::expectScreenshot(&dialog, name);
    }
};

TEST_F(GasPassportDialogScreenshot, Russian)
{
    expectShown(QStringLiteral("viewer_gas_passport"));
}

TEST_F(GasPassportDialogScreenshot, Ukrainian)
{
    setLanguage(UiLanguage::Ukrainian);
    format::setDecimalSeparator(u',');
    expectShown(QStringLiteral("viewer_gas_passport_ukrainian"));
}

} // namespace
} // namespace qm::viewer::test
