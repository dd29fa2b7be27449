/*
 * Most cases open a modal box, and messageBox() returns only once that box is closed. Whatever
 * closes it is therefore queued first: a zero timer fires inside the box's own event loop and
 * clicks a button or rejects the box. The last case sets a hook, which answers in place of a box.
 */
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

QApplication &app() { return test::application(); }

// Clicks the button captioned `caption` of the box that opens next.
void clickWhenShown(const QString &caption, QStringList *captionsSeen = nullptr)
{
    // Captures by copy, because this function has returned by the time the timer fires.
    // `captionsSeen` is copied as a pointer, so the caller's list must live until the box is
    // closed.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Captions are collected in a loop of their own, because the click loop returns at its
        // first match and would miss the buttons after it.
        for (QAbstractButton *button : box->buttons()) {
            if (captionsSeen)
                captionsSeen->append(button->text());
        }
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == caption)
                return button->click();
        }
        // Without a match the box must still be closed, or its event loop would never end and the
        // test would hang.
        box->reject();
    });
}

TEST(MessageBox, ButtonsFollowTheStyleAndLanguage)
{
    app();
    QStringList seen;
    clickWhenShown(QString::fromUtf8("Нет"), &seen);
    // No language is passed here, and the captions are expected in Russian.
    EXPECT_EQ(messageBox(nullptr, QString::fromUtf8("Вы действительно хотите изменить конфигурацию ?"),
                         QString::fromUtf8("Изменение конфигурации"), MB_YESNO | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет")}));

    seen.clear();
    clickWhenShown(QString::fromUtf8("Скасувати"), &seen);
    EXPECT_EQ(messageBox(nullptr, "x", "y", MB_OKCANCEL, UiLanguage::Ukrainian), IDCANCEL);
    EXPECT_EQ(seen, (QStringList{"OK", QString::fromUtf8("Скасувати")}));

    clickWhenShown("Retry");
    EXPECT_EQ(messageBox(nullptr, "x", "y", MB_ABORTRETRYIGNORE, UiLanguage::English), IDRETRY);
}

TEST(MessageBox, ClosingWithoutAButtonAnswersAsWin32Does)
{
    app();
    clickWhenShown(QString()); // rejects the box
    // With a Cancel button, closing counts as Cancel. A box with OK alone has no other answer, so
    // closing it gives IDOK.
    EXPECT_EQ(messageBox(nullptr, "x", "y", MB_YESNOCANCEL), IDCANCEL);
    clickWhenShown(QString());
    EXPECT_EQ(messageBox(nullptr, "x", "y", MB_OK), IDOK);
}

TEST(MessageBox, ABoxWithoutACaptionBearsTheProgramsTitle)
{
    app();
    // The application name is shared by the whole process, so it is kept here and put back after
    // the loop.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QString::fromUtf8("Просмотр"));
    QStringList titles;
    for (const QString &caption : {QString(), QString::fromUtf8("Настройки принтера")}) {
        // The title has to be read while the box is open, before messageBox() returns.
        QTimer::singleShot(0, [&titles] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            titles.append(box->windowTitle());
            qobject_cast<QMessageBox *>(box)->reject();
        });
        messageBox(nullptr, "x", caption, MB_OK);
    }
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Просмотр"), QString::fromUtf8("Настройки принтера")}));
}

TEST(MessageBox, AHookAnswersWithoutShowing)
{
    std::vector<MessageBoxRequest> asked;
    setMessageBoxHook([&](const MessageBoxRequest &request) {
        asked.push_back(request);
        return IDYES;
    });
    // No click is queued, so a box shown by mistake would block the test here.
    EXPECT_EQ(messageBox(nullptr, QString::fromUtf8("Недопустимый адрес вычислителя"),
                         QString::fromUtf8("Недопустимый параметр"), MB_YESNO),
              IDYES);
    // The hook refers to the local `asked`, so it is removed before the test ends.
    setMessageBoxHook({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QString::fromUtf8("Недопустимый параметр"));
    EXPECT_EQ(asked[0].style, unsigned(MB_YESNO));
}

} // namespace
} // namespace qm::ui
