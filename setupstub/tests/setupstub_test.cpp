/*
 * Runs the set-up warning for real and inspects it from inside its own modal loop. A timer
 * callback copies what the box shows and then closes it, and the checks follow once the call has
 * returned.
 */
#include "setupstub/setupstub.h"
#include "testsupport/application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace qm::setupstub {
namespace {

TEST(SetupStub, ShowsItsWarningAboveAllWindowsAndEndsWhenClosed)
{
    test::application();
    struct Seen {
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        bool topmost = false;
    } seen;
    // Queued before the call, since showSetupWarning blocks until the box is closed.
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->text(), box->windowTitle(), box->icon(), {}, false};
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        seen.topmost = box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        // Ends the modal loop; without the click the test would hang.
        box->buttons().first()->click();
    });
    EXPECT_EQ(showSetupWarning(), 0);
    EXPECT_EQ(seen.text, QString::fromUtf8("Инсталляция DOS отсутствует"));
    EXPECT_EQ(seen.caption, QStringLiteral("Setup"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QStringList{QString::fromUtf8("ОК")});
    EXPECT_TRUE(seen.topmost);
}

} // namespace
} // namespace qm::setupstub
