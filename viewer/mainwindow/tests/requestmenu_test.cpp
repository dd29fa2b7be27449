// The twelve request items of a workstation end to end with the request-transfer
// stand-in fennoch in its own process: each request queued, then done or failed,
// with the status texts the operator reads.
#include "viewer/mainwindow/tests/requestsupport.h"
#include "testsupport/childlines.h"

#include <QProcess>

namespace qm::viewer::test {
namespace {

// Drives the request menu of a workstation window against a separate fennoch process that works on
// the same base folder. A click queues a request, a command line tells fennoch to take it up,
// finish it or fail it, and a direct call of TimeReqTimer lets the window notice the change. The
// status text is compared after the click and after each of those calls, so the order click,
// command, timer has to be kept.
class ViewerPollRequestsEndToEnd : public RequestWindowTest {
  protected:
    void TearDown() override
    {
        // The process is ended and waited for before the base class tears down, so that it no
        // longer works in the home folder by then.
        fennoch.kill();
        fennoch.waitForFinished();
        RequestWindowTest::TearDown();
    }
    void startFennoch()
    {
        fennoch.start(QStringLiteral(FENNOCH), {QStringLiteral("--manual"), QStringLiteral("--requests"),
                                                inHome(QStringLiteral("base")), QStringLiteral("--record"),
                                                inHome(QStringLiteral("fennoch.log"))});
        ASSERT_TRUE(fennoch.waitForStarted());
    }
    // Gives back fennoch's answer to one line; the answers expected here are "ok", the command
    // word and the number 1.
    QString command(const char *line) { return qm::test::askChild(fennoch, line); }

    QProcess fennoch;
};

TEST_F(ViewerPollRequestsEndToEnd, EachItemIsQueuedThenDoneOrFailed)
{
    const auto window = workstation();
    QStringList ran;
    // Stands in for the view of the static parameters and notes each run, so that the test can
    // count how often the window shows them again.
    window->viewRoutines().add(QLatin1String(routine::statpar), [&ran] { ran.append(QStringLiteral("statpar")); });
    window->state().view.CurDataKind = 's';
    window->state().context.CurPipeIdText = QStringLiteral("51"); // as the identification sets it
    startFennoch();
    struct Item {
        int number;
        // The name is the wording inside the status texts, while the number leads to the menu
        // action through requestItemName. Number 5 is left out, as the gas composition has its own
        // loop below.
        const char *name;
    };
    // "Изменение хим. состава" last: its mode stays until "Статические".
    const Item items[] = {{1, "идентификатора"},  {2, "мгновенных"},   {3, "стат. параметров"},
                          {4, "системных параметров"}, {6, "суточных"}, {7, "оперативных"},
                          {8, "аварий"},          {9, "вмешательств"}, {10, "часовых"},
                          {11, "цикловых"},       {12, "суточных аварийных"}};
    // Matched to items by position, so a row added or moved there needs the same change here.
    const QString clicked[] = {u"Постановка в очередь запроса идентификатора..."_qs,
                               u"Постановка в очередь запроса мгновенных..."_qs,
                               u"Постановка в очередь запроса стат. параметров..."_qs,
                               u"Постановка в очередь запроса системных параиетров..."_qs,
                               u"Постановка в очередь запроса суточных..."_qs,
                               u"Постановка в очередь запроса оперативных..."_qs,
                               u"Постановка в очередь запроса аварий..."_qs,
                               u"Постановка в очередь запроса вмешательств..."_qs,
                               u"Постановка в очередь запроса часовых..."_qs,
                               u"Постановка в очередь запроса цикловых..."_qs,
                               u"Постановка в очередь запроса суточных аварийных..."_qs};
    // For item 6 and "fail" the status goes from "Постановка в очередь запроса суточных..." to
    // "Запрос суточных выч.5 тр.1 поставлен в очередь" and ends at "Ошибка чтения данных запроса
    // суточных выч.5 тр.1". Each round settles its request before the next click, which is why the
    // queue answer is 1 every time.
    for (const char *outcome : {"done", "fail"}) {
        for (std::size_t at = 0; at < std::size(items); ++at) {
            const Item &item = items[at];
            const QString name = QString::fromUtf8(item.name);
            SCOPED_TRACE((name + QLatin1Char(' ') + QLatin1String(outcome)).toStdString());
            actionOf(window.get(), requestItemName(item.number).toLatin1().constData())->trigger();
            EXPECT_EQ(status(*window), clicked[at]);
            ASSERT_EQ(command("queue"), QStringLiteral("ok queue 1"));
            window->TimeReqTimer();
            EXPECT_EQ(status(*window), QStringLiteral("Запрос %1 выч.5 тр.1 поставлен в очередь").arg(name));
            ASSERT_EQ(command(outcome), QStringLiteral("ok %1 1").arg(QLatin1String(outcome)));
            window->TimeReqTimer();
            EXPECT_EQ(status(*window), qstrcmp(outcome, "done") == 0
                                           ? QStringLiteral("Данные запроса %1 выч.5 тр.1 считаны").arg(name)
                                           : QStringLiteral("Ошибка чтения данных запроса %1 выч.5 тр.1").arg(name));
        }
    }
    // Eleven items with two outcomes make 22 rounds, yet the view runs once: a failed request or
    // one for other data must not start it.
    EXPECT_EQ(ran, QStringList{QStringLiteral("statpar")}) << "the static parameters of the pipe shown again once";
    // Once all rounds are settled, the 93 bytes of the request file are zero again, so no slot
    // still holds a request.
    EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0'));

    // The gas-composition change: its static parameters end the mode's way.
    for (const char *outcome : {"fail", "done"}) {
        // The failure comes first, so the second click also shows that the item can be used again
        // after a failed attempt.
        actionOf(window.get(), "N74")->trigger();
        EXPECT_EQ(status(*window), QStringLiteral("Постановка в очередь запроса чтения хим. состава..."));
        ASSERT_EQ(command("queue"), QStringLiteral("ok queue 1"));
        ASSERT_EQ(command(outcome), QStringLiteral("ok %1 1").arg(QLatin1String(outcome)));
        window->TimeReqTimer();
        // The closing text names the static parameters, not the gas composition, because their
        // request is the one that ends this mode.
        EXPECT_EQ(status(*window), qstrcmp(outcome, "done") == 0
                                       ? u"Запрос стат. параметров выч.5 тр.1 успешно завершен"_qs
                                       : u"Ошибка выполнения запроса стат. параметров выч.5 тр.1"_qs);
    }
}

} // namespace
} // namespace qm::viewer::test
