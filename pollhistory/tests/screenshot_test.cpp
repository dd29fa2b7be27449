// The program's window on a real display, for the documentation.
#include "pollhistory/mainframe.h"
#include "pollhistory/tests/support.h"

#include "platform/ui/screenshot.h"
#include "platform/ui/translations.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QTimer>

namespace qm::pollhistory::test {
namespace {

using LumetraScreenshot = LumetraTest;

TEST_F(LumetraScreenshot, MainWindowWithAList)
{
    // The fixture is a plain alias of LumetraTest, whose SetUp does not prepare the application,
    // so the test does it before any widget exists.
    qm::test::application();
    // As the program starts: Qt's own dialogs in the interface's language.
    ASSERT_TRUE(ui::installQtTranslations(UiLanguage::Russian));
    QCursor::setPos(0, 0);
    addComputer(3, QStringLiteral("ГРС Южная"), {QStringLiteral("Нитка 1"), QStringLiteral("Нитка 2")});
    addComputer(1003, QStringLiteral("ГРС Северная"), {QStringLiteral("Байпас")});
    addComputer(12, QStringLiteral("ГРС-12"), {QStringLiteral("Ввод 1"), QStringLiteral("Ввод 2")});
    addComputer(1045, QStringLiteral("АГРС Озёрная"), {QStringLiteral("Основная")});
    for (int run = 1; run <= 2; ++run) {
        stamp(12, run, 'h', false, true, at(2019, 3, 5, 14, 0));
        stampDaily(12, run, at(2019, 3, 5, 10, 5));
        stamp(12, run, 'a', false, true, at(2019, 3, 5, 10, 6));
        stamp(12, run, 'u', false, true, at(2019, 3, 4, 10, 7));
    }
    // Run 2 succeeded at 14:00 and now fails at 15:00, so its last attempt is a failure while run
    // 1's stays a success. Further down, address 3 gets a failed 'a' with no success before it.
    stamp(12, 2, 'h', false, false, at(2019, 3, 5, 15, 0));
    stamp(12, 1, 's', true, true, at(2019, 2, 28, 9, 30));
    stamp(3, 1, 'h', false, true, at(2019, 3, 5, 13, 0));
    stampDaily(3, 1, at(2019, 3, 5, 10, 2));
    stamp(3, 1, 'a', false, false, at(2019, 3, 5, 10, 3));
    stampDaily(45, 1, at(2019, 3, 4, 10, 1));
    stamp(45, 1, 'u', false, true, at(2019, 3, 1, 11, 40));

    // A fixed clock, 5 March 2019 14:30:12, keeps the current time out of the picture.
    const auto frame = startLumetra([] { return kRefreshTime; });
    ASSERT_NE(frame, nullptr);
    frame->resize(760, 260);
    frame->show();
    qm::test::expectScreenshot(frame.get(), QStringLiteral("lumetra"));

    // The print preview shows the printed page.
    QString previewPath;
    QString previewTitle;
    // Queued first because printPreview() blocks until the dialog closes; the half second leaves
    // the preview time to draw its page. The path is taken before close().
    QTimer::singleShot(500, [&previewPath, &previewTitle] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        previewTitle = preview->windowTitle();
        preview->resize(700, 800);
        previewPath = ui::saveScreenshot(preview, QStringLiteral("lumetra-preview"));
        preview->close();
    });
    frame->printPreview();
    // Still empty if the timer found no preview dialog, in which case there is no image to test.
    ASSERT_FALSE(previewPath.isEmpty());
    EXPECT_FALSE(ui::looksBlank(QImage(previewPath)));
    EXPECT_EQ(previewTitle, QStringLiteral("Просмотр печати"));
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace qm::pollhistory::test
