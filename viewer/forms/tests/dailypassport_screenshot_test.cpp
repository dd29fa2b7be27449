// The daily passport and the instant certificate dialogs on a real display, filled
// with an analysis, in Russian and in Ukrainian.
#include "viewer/forms/tests/dailypassportsupport.h"

#include "testsupport/screenshot.h"

namespace qm::viewer::test {
namespace {

class DailyPassportDialogScreenshot : public DailyPassportTest {};

TEST_F(DailyPassportDialogScreenshot, DailyPassportInRussian)
{
    DailyPassportDialog dialog(dailypassport::Document::Passport, state);
    showDay(dialog, [](DailyPassportDialog &open) {
        typeHeaderTexts(open);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
        qm::test::expectScreenshot(&open, QStringLiteral("viewer_daily_passport"));
    });
}

TEST_F(DailyPassportDialogScreenshot, InstantCertificateInUkrainian)
{
    setLanguage(UiLanguage::Ukrainian);
    format::setDecimalSeparator(u',');
    state.view.CurDataKind = 'M';
    DailyPassportDialog dialog(dailypassport::Document::Certificate, state);
    showInstant(dialog, QDateTime(QDate(2026, 12, 31), QTime(23, 55)), [](DailyPassportDialog &open) {
        typeHeaderTexts(open);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
        qm::test::expectScreenshot(&open, QStringLiteral("viewer_instant_certificate_ukrainian"));
    });
}

} // namespace
} // namespace qm::viewer::test
