// The chromatograph choices on a real display.
#include "viewer/forms/chromchoice.h"

#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

// Compares pictures of the two chromatograph choice dialogs: stateIn prepares a viewer state with
// matching language and texts, a dialog is built over it, and expectShown shows it and compares
// the picture under the given name.
ViewerState stateIn(UiLanguage language, char dataKind)
{
    ViewerState state;
    state.Language = language;
    state.texts = InitLanguageTexts(language);
    state.view.CurDataKind = dataKind;
    return state;
}

void expectShown(QDialog &dialog, const QString &name)
{
    dialog.show();
    // The picture is taken once the window system has exposed the window; before that there may be
    // nothing painted to compare.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    qm::test::expectScreenshot(&dialog, name);
}

TEST(ChromReportChoiceScreenshot, ReportChoiceOfFiveMinuteData)
{
    qm::test::application();
    ViewerState state = stateIn(UiLanguage::Russian, 'M');
    ChromReportChoiceDialog dialog(state);
    expectShown(dialog, QStringLiteral("viewer_chrom_report_choice"));
}

TEST(ChromReportChoiceScreenshot, UkrainianDataChoice)
{
    qm::test::application();
    ViewerState state = stateIn(UiLanguage::Ukrainian, 'd');
    ChromDataChoiceDialog dialog(state);
    expectShown(dialog, QStringLiteral("viewer_chrom_data_choice_ukrainian"));
}

} // namespace
} // namespace qm::viewer::test
