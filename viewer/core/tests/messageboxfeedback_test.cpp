// The core's feedback on screen: an information box with the button OK, and the busy
// cursor while the viewer waits.
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"
#include "viewer/core/messageboxfeedback.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// A hook standing in for the real box records each request and answers OK, so inform returns
// without a user. The busy cursor is then read back from Qt's application-wide override cursor.
TEST(ViewerFeedback, InformShowsAnInformationBoxAndWaitingTheBusyCursor)
{
    test::application();
    std::vector<ui::MessageBoxRequest> shown;
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &request) {
        shown.push_back(request);
        return int(ui::IDOK);
    });
    MessageBoxFeedback feedback(nullptr, UiLanguage::English);
    feedback.inform(QStringLiteral("Archivation programm 'Winrar.exe' is absent"));
    // The hook holds a reference to the local vector, so it must not stay installed once this test
    // ends.
    ui::setMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Archivation programm 'Winrar.exe' is absent"));
    EXPECT_EQ(shown[0].style, unsigned(ui::MB_OK | ui::MB_ICONINFORMATION));

    // Null both before and after shows that one waiting(false) undoes one waiting(true).
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    feedback.waiting(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    feedback.waiting(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace qm::viewer
