#include "platform/ui/trayicon.h"
#include "testsupport/application.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

QIcon filled(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The offscreen desktop has no tray: the icon keeps its state and shows nothing.
TEST(TrayIcon, WithoutATrayItKeepsItsStateQuietly)
{
    test::application();
    TrayIcon icon(filled(Qt::green), filled(Qt::red), QStringLiteral("Канал 1"));
    EXPECT_FALSE(icon.isShown());
    icon.setBusy(true);
    EXPECT_TRUE(icon.isBusy());
    icon.setBusy(false);
    EXPECT_FALSE(icon.isBusy());
}

} // namespace
} // namespace qm::ui
