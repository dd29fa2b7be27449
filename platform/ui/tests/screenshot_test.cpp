/*
 * Covers what needs a drawn window: a saved picture of a button must not be blank, and a standard
 * dialog must speak Russian once Qt's translations are installed.
 */
#include "platform/ui/screenshot.h"
#include "platform/ui/translations.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QApplication>
#include <QMessageBox>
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
    // The variable is pointed at a temporary folder for one call and put back before the first
    // assertion, which could leave the test early.
    const QByteArray screenshots = qgetenv("QUELMAR_SCREENSHOT_DIR");
    qputenv("QUELMAR_SCREENSHOT_DIR", dir.path().toLocal8Bit());
    QPushButton button(QString::fromUtf8("Принять"));
    button.resize(160, 40);
    const QString path = saveScreenshot(&button, "button");
    qputenv("QUELMAR_SCREENSHOT_DIR", screenshots);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(looksBlank(QImage(path)));
    // The counter-example: a check that never reported a blank image would pass without it.
    QImage empty(20, 20, QImage::Format_RGB32);
    empty.fill(Qt::white);
    EXPECT_TRUE(looksBlank(empty));
}

// Qt's standard buttons speak the interface's language, not English.
TEST(Screenshot, StandardDialogInRussian)
{
    app();
    // Done before the box is made, so its buttons are captioned in Russian from the start. The
    // test stops here on a machine without Qt's translations.
    ASSERT_TRUE(installQtTranslations(UiLanguage::Russian));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Lumetra"), QString::fromUtf8("Сохранить изменения?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), QString::fromUtf8("Сохранить"));
    box.show();
    test::expectScreenshot(&box, QStringLiteral("standard-dialog-ru"));
}

} // namespace
} // namespace qm::ui
