// The about box: its caption and version, and the e-mail labels that open a
// message through the desktop opener, replaced here so that nothing is started.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "viewer/mainwindow/aboutform.h"
#include "viewer/mainwindow/desktopopener.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace qm::viewer::test {
namespace {

// Keeps the address of each link as text, in the order of the calls, and answers true as an opener
// that succeeded would. The box takes the opener by reference, so one instance can serve several
// boxes, but it must outlive them.
class OpenedLinks : public DesktopOpener {
  public:
    bool open(const QUrl &url) override
    {
        links.append(url.toString());
        return true;
    }
    QStringList links;
};

using ViewerAboutBox = ViewerWindowTest;

TEST_F(ViewerAboutBox, VersionCaptionsAndMailLinks)
{
    OpenedLinks opener;
    for (const auto &[language, caption] : {std::pair(UiLanguage::Russian, u"О программе"),
                                            std::pair(UiLanguage::Ukrainian, u"Про програму"),
                                            std::pair(UiLanguage::English, u"About programm")}) {
        TAboutForm about(language, opener);
        EXPECT_EQ(about.windowTitle(), QString::fromUtf16(caption));
        EXPECT_EQ(about.Version->text(), QStringLiteral("Service Pack 5.40.4"));
    }
    TAboutForm about(UiLanguage::Russian, opener);
    // Emitting linkActivated takes the path of a click without finding the link's place in the
    // label. Mail1 goes first because the recorded list is compared in order.
    emit about.Mail1->linkActivated(QStringLiteral("mailto:team@quelmar.invalid"));
    emit about.Mail2->linkActivated(QStringLiteral("mailto:support@quelmar.invalid"));
    EXPECT_EQ(opener.links, (QStringList{"mailto:team@quelmar.invalid", "mailto:support@quelmar.invalid"}));
    EXPECT_TRUE(about.Mail1->text().contains(QLatin1String(".invalid")));
}

TEST_F(ViewerAboutBox, TheVersionItemShowsTheBoxModallyAndExitCloses)
{
    identifyComputer(QTime(10, 0));
    const auto window = makeWindow(UiLanguage::English);
    window->show();
    QString shown;
    // Queued before the item is triggered: trigger() returns only once the modal box has closed,
    // so the check has to run inside the box's own event loop. Clicking BitBtn1 ends that loop. A
    // failed assertion leaves only the lambda, and the empty title then fails the comparison
    // below.
    QTimer::singleShot(0, window.get(), [&shown] {
        auto *about = qobject_cast<TAboutForm *>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        shown = about->windowTitle();
        about->BitBtn1->click();
    });
    window->menus().action("N85")->trigger();
    EXPECT_EQ(shown, QStringLiteral("About programm"));
    window->menus().action("N11")->trigger();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace qm::viewer::test
