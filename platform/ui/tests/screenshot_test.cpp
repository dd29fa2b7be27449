#include "platform/ui/screenshot.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

QApplication &app() { return test::application(); }

TEST(Screenshot, SavesWhatTheWindowDrewAndSpotsBlankImages)
{
    app();
    QTemporaryDir dir;
    qputenv("QUELMAR_SCREENSHOT_DIR", dir.path().toLocal8Bit());
    QPushButton button(QString::fromUtf8("Принять"));
    button.resize(160, 40);
    const QString path = saveScreenshot(&button, "button");
    qunsetenv("QUELMAR_SCREENSHOT_DIR");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(looksBlank(QImage(path)));
    QImage empty(20, 20, QImage::Format_RGB32);
    empty.fill(Qt::white);
    EXPECT_TRUE(looksBlank(empty));
}

} // namespace
} // namespace qm::ui
