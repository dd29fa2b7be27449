/*
 * Saves a widget's picture and loads the file again, so that the blank check judges what reached
 * the disk, not the widget in memory.
 */
#include "testsupport/screenshot.h"

#include "platform/ui/screenshot.h"

#include <QImage>

#include <gtest/gtest.h>

namespace qm::test {

void expectScreenshot(QWidget *widget, const QString &name)
{
    const QString path = ui::saveScreenshot(widget, name);
    ASSERT_FALSE(path.isEmpty()) << name.toStdString();
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_FALSE(ui::looksBlank(image)) << name.toStdString();
}

} // namespace qm::test
