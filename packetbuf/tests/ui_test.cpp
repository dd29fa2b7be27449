/*
 * Checks the main form from outside: its window state, the message boxes it asks for, its status
 * text and its context menu. Each test calls test::application() first, since Qt widgets need an
 * application object. Expected texts are spelled out here, so changing a constant in Text makes a
 * test fail.
 */
#include "packetbuf/texts.h"
#include "packetbuf/ui/mainform.h"
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"

#include <QAction>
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
    // Runs the event loop for a while, so that a second, delayed minimising would show up in the
    // check below.
    QTest::qWait(50);
    EXPECT_FALSE(form.isMinimized()) << "only the first showing minimises";
}

TEST(TFormMain, ProblemsGoToMessageBoxesWithTheirLineBreaksAndIcons)
{
    test::application();
    QList<ui::MessageBoxRequest> shown;
    // The hook records each request and answers OK in place of a user. It refers to the local
    // list, so it is removed before the ASSERT below can leave the test.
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

TEST(TFormMain, ShowsTheDeadLettersAndARefusingStorageAndOffersTheDeadLettersAgain)
{
    test::application();
    TFormMain form;
    // With no dead letters only the count is shown, without a line for the reason.
    form.showDeadLetters(0, QString());
    EXPECT_EQ(form.statusText(), QStringLiteral("Недоставленных пакетов: 0"));
    form.showDeadLetters(3, QStringLiteral("адаптер отказал (-1)"));
    form.showStorageRefusing(true, QStringLiteral("адаптер отказал (-1)"));
    EXPECT_EQ(form.statusText(), QStringLiteral("Адаптер не сохраняет пакеты (адаптер отказал (-1))\nНедоставленных пакетов: 3\n"
                                                "Последняя причина: адаптер отказал (-1)"));
    // Ending the refusal removes just its own line; the count and last reason set earlier must
    // remain.
    form.showStorageRefusing(false, QString());
    EXPECT_EQ(form.statusText(), QStringLiteral("Недоставленных пакетов: 3\nПоследняя причина: адаптер отказал (-1)"));

    int offers = 0;
    QObject::connect(&form, &TFormMain::offerDeadLettersRequested, [&] { ++offers; });
    const QList<QAction *> menu = form.actions();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0]->text(), QStringLiteral("Отправить недоставленные пакеты ещё раз"));
    // With this policy Qt builds the context menu from the form's own actions, which is why the
    // action is looked up there.
    EXPECT_EQ(form.contextMenuPolicy(), Qt::ActionsContextMenu);
    menu[0]->trigger();
    EXPECT_EQ(offers, 1);
}

} // namespace
} // namespace qm::packetbuf
