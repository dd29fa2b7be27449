#include "packetbuf/texts.h"
#include "packetbuf/ui/mainform.h"
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::packetbuf {
namespace {

TEST(TFormMain, IsASmallWindowTrebuskThatGetsOutOfTheWayOnceShown)
{
    test::application();
    TFormMain form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Trebusk"));
    EXPECT_EQ(form.geometry(), QRect(76, 853, 241, 79));
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.isMinimized(); }, 1000));
    form.showNormal();
    QTest::qWait(50);
    EXPECT_FALSE(form.isMinimized()) << "only the first showing minimises";
}

TEST(TFormMain, ProblemsGoToMessageBoxesWithTheirLineBreaksAndIcons)
{
    test::application();
    QList<ui::MessageBoxRequest> shown;
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &request) {
        shown.append(request);
        return int(ui::IDOK);
    });
    TFormMain form;
    form.showProblem(QString::fromUtf16(Text::AdapterStartTimedOut), QString(), false);
    form.showProblem(QString::fromUtf16(Text::AdapterWindowText), QString::fromUtf16(Text::CannotFindWindow), true);
    ui::setMessageBoxHook({});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Почему-то истек бесконечный таймаут\nожидания окончания инициализации kalmet.exe"));
    EXPECT_EQ(shown[0].caption, QString());
    EXPECT_EQ(shown[0].style, unsigned(ui::MB_OK));
    EXPECT_EQ(shown[1].text, QStringLiteral("KALMET"));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Не могу найти окно"));
    EXPECT_EQ(shown[1].style, unsigned(ui::MB_ICONINFORMATION));
}

} // namespace
} // namespace qm::packetbuf
