// The viewer program itself: a second start brings the running viewer forward and
// ends, and the first one closes on WM_CLOSE; the interface language and Qt's own
// texts in it.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/format/regional.h"
#include "platform/process/process.h"
#include "platform/winmsg/winmsg.h"
#include "viewer/mainwindow/program.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTranslator>

namespace qm::viewer::test {
namespace {

using ViewerStartupProgram = ViewerWindowTest;

// Starts the viewer program twice as real processes, then checks in this process which language a
// country code selects. The first test looks the window up by the class and caption given here,
// and needs the first viewer's window to exist before the second start. The second test goes
// through startInterfaceLanguage and reads the outcome from one of Qt's own texts.
QString viewerClass() { return QString::fromUtf16(Caption::ViewerClass); }
QString viewerCaption() { return QString::fromUtf16(Caption::Viewer); }

TEST_F(ViewerStartupProgram, ASecondInstanceBringsTheFirstForwardAndEnds)
{
    identifyComputer(QTime(10, 0));
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.setWorkingDirectory(homePath());
    first.start(QStringLiteral(VIRDANE_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // Started is not yet ready: without this wait the second process could run before there is a
    // window to bring forward.
    const winmsg::Hwnd window = process::WaitForWindow(viewerClass(), viewerCaption(), 20s);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(pumpUntil([&] { return winmsg::IsWindowVisible(window); }));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(VIRDANE_PROGRAM), {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // One window is left and the first process still runs, so the second start neither added a
    // window nor replaced the viewer.
    EXPECT_EQ(winmsg::EnumWindows(viewerClass(), viewerCaption()).size(), 1);
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(winmsg::SendMessage(window, WM_CLOSE, 0, 0).answered());
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0'));
}

TEST_F(ViewerStartupProgram, QtsOwnTextsSpeakTheInterfaceLanguage)
{
    // Looked up anew at each call, so it follows the translators installed at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const struct {
        const char *country;
        UiLanguage language;
        const char16_t *cancel;
    } cases[] = {{"1", UiLanguage::English, u"Cancel"}, {"7", UiLanguage::Russian, u"Отмена"},
                 {"380", UiLanguage::Ukrainian, u"Скасувати"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country);
        format::setCountryCode(QLatin1String(c.country));
        EXPECT_EQ(startInterfaceLanguage(), c.language);
        EXPECT_EQ(cancel(), QString::fromUtf16(c.cancel));
        // A translator left from one case could still answer in the next. The loop walks a
        // returned list, so deleting the children does not disturb it.
        for (QTranslator *installed : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(installed);
            delete installed;
        }
    }
    format::setCountryCode({});
}

} // namespace
} // namespace qm::viewer::test
