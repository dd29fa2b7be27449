// The view on a real display: the main window with a Mirelda pipe selected and its
// view menu open, the range dialog with its hour panel in the three languages, and
// the about box.
#include "viewer/mainwindow/tests/pipetreesupport.h"

#include "viewer/mainwindow/aboutform.h"
#include "viewer/mainwindow/desktopopener.h"
#include "viewer/mainwindow/diapazon.h"

namespace qm::viewer::test {
namespace {

// Takes reference pictures of the main window with its view menu open, of the range dialog and of
// the about box. Each test builds its window itself with fixed input, shows it, lets events run
// for a set time and then hands it to the screenshot comparison. NoDesktop is what the about box
// gets as its desktop opener: it answers false to any address and opens nothing.
class NoDesktop : public DesktopOpener {
  public:
    bool open(const QUrl &) override { return false; }
};

using ViewerViewScreenshot = PipeTreeTest;

TEST_F(ViewerViewScreenshot, MireldaPipeSelectedWithTheViewMenuOpen)
{
    identifyThree();
    putIdent(121, {{"TypeTV", 2}, {"NameNit", QStringLiteral("ГРС Восток")}, {"KontrH", QTime(10, 0)},
                   {"TypDan", 385}, {"NPlat", 7}});
    MireldaIdentity identity;
    TTarvenix::Options options;
    // The window reads this fixed noon instead of the real time, so what it derives from the clock
    // does not change from run to run.
    options.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
    options.identifier = &identity;
    TTarvenix window(UiLanguage::Russian, options);
    window.resize(1000, 640);
    window.show();
    // Index 3 exists only once four items are listed; a timeout ends the test here, before a null
    // item could be selected.
    ASSERT_TRUE(pumpUntil([&] { return window.pipeTree()->topLevelItemCount() == 4; }, 5s));
    window.pipeTree()->setCurrentItem(window.pipeTree()->topLevelItem(3));
    // The condition is never true, so this simply handles events for the full 300 ms, giving the
    // selection time to be drawn.
    pumpUntil([] { return false; }, 300ms);
    expectScreenshotWithMenu(window, "N1", QStringLiteral("viewer_view_menu_mirelda"));
}

TEST_F(ViewerViewScreenshot, RangeDialogWithItsHourPanelInThreeLanguages)
{
    for (const auto &[language, suffix] : {std::pair(UiLanguage::Russian, "russian"),
                                           std::pair(UiLanguage::Ukrainian, "ukrainian"),
                                           std::pair(UiLanguage::English, "english")}) {
        TDiapazon dialog(language);
        dialog.setBounds(QDateTime(QDate(2025, 6, 10), QTime(10, 0)), QDateTime(QDate(2025, 6, 12), QTime(10, 0)));
        dialog.setHoursShown(true);
        dialog.show();
        pumpUntil([] { return false; }, 100ms);
        // Each language has a picture of its own, for example viewer_range_dialog_english.
        qm::test::expectScreenshot(&dialog, QStringLiteral("viewer_range_dialog_%1").arg(QLatin1String(suffix)));
    }
}

TEST_F(ViewerViewScreenshot, AboutBox)
{
    NoDesktop desktop;
    TAboutForm about(UiLanguage::Russian, desktop);
    about.show();
    pumpUntil([] { return false; }, 100ms);
    qm::test::expectScreenshot(&about, QStringLiteral("viewer_about"));
}

} // namespace
} // namespace qm::viewer::test
