// Screenshots of the dispatcher's two pages over a small configuration.
#include "dispatcher/app/grouppage.h"
#include "dispatcher/app/manualpage.h"
#include "dispatcher/app/tests/appfixture.h"
#include "testsupport/screenshot.h"

#include <QTabWidget>

namespace qm::dispatcher::app::test {
namespace {

class Screenshots : public AppTest {};

// Builds one configuration for both pages, then captures the whole dialog twice, once per tab.
TEST_F(Screenshots, ManualAndGroupPages)
{
    write([](ombrel::Batch &b) {
        const struct {
            int number;
            const char *name;
            const char *type;
            const char *connect;
            QStringList runs;
        } computers[] = {
            {1, "ГРС Северная", "Mirelda", "direct", {"Нитка 1", "Нитка 2"}},
            {2, "ГРС Южная", "Tarvenix", "phone", {"Вход"}},
            {5, "АГРС Озёрная", "Cosvari", "TCP", {"Нитка 1"}},
            {1005, "ГРС Лесная", "Mirelda", "radiopad", {"Нитка 1", "Нитка 2", "Байпас"}},
            {2017, "ГИС Западная", "Tarvenix", "adapter", {"Учёт"}},
        };
        // Run numbers start at 1 and the list at 0, so run 1 takes runs[0]. The run count comes
        // from the list's size, which keeps nrun and the written names in step.
        for (const auto &c : computers) {
            auto section = b.qor(c.number);
            section.write(ombrel::qor::name, QString::fromUtf8(c.name));
            section.write(ombrel::qor::type, QString::fromLatin1(c.type));
            section.write(ombrel::qor::connect, QString::fromLatin1(c.connect));
            section.write(ombrel::qor::nrun, int(c.runs.size()));
            for (int run = 1; run <= c.runs.size(); ++run)
                section.write(ombrel::qor::run, run, c.runs[run - 1]);
        }
        b.groups().write(ombrel::groups::order, QStringLiteral("1,2,3"));
        // Each digit after a colon is one run: "1005:123" takes runs 1, 2 and 3 of computer 1005,
        // so the first group covers 2 + 1 + 3 = 6 runs. Its time holds two entries of 19
        // characters, while the third group has no schedule at all.
        const struct {
            int number;
            const char *name;
            const char *letters;
            const char *members;
            const char *time;
        } groups[] = {
            {1, "Суточный опрос", "idhau0", "1:12,2:1,1005:123", "(08:00:00/01:00:00)(20:00:00/00:00:00)"},
            {2, "Часовые", "r", "5:1,2017:1", "(00:00:00/01:00:00)"},
            {3, "grIP5", "sw", "1005:1", ""},
        };
        for (const auto &g : groups) {
            auto section = b.gr(g.number);
            section.write(ombrel::gr::name, QString::fromUtf8(g.name));
            section.write(ombrel::gr::param, QString::fromLatin1(g.letters));
            section.write(ombrel::gr::qor, QString::fromLatin1(g.members));
            section.write(ombrel::gr::time, QString::fromLatin1(g.time));
        }
    });
    startScanner();
    DialogTimings timings = quickDialogTimings();
    // With an hour between queue steps, the queue does not move while the pictures are taken.
    timings.queues.queueStep = 1h;
    openDialog(timings).StartPartners();
    // The condition is never true, so this pumps events for the full 100 ms before the first
    // picture.
    pumpUntil([] { return false; }, 100ms);

    auto *tabs = control<QTabWidget>(dialog.get(), 1002);
    tabs->setCurrentIndex(0);
    dialog->manualPage()->tree()->expandAll();
    // Three computers (1, 5 and 1005) have a run with this text. The picture depends on which of
    // them item() finds, so a change to the order of the computers can change it.
    dialog->manualPage()->tree()->setCurrentItem(item(dialog->manualPage()->tree(), QStringLiteral("(1) Нитка 1")));
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("dispatcher-manual-page"));

    // The page has to be in front before its picture is taken, as the dialog is captured with the
    // tab it shows.
    tabs->setCurrentIndex(1);
    QTreeWidget *groupTree = dialog->groupPage()->tree();
    groupTree->expandAll();
    groupTree->setCurrentItem(item(groupTree, QStringLiteral("Суточный опрос")));
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("dispatcher-group-page"));
}

} // namespace
} // namespace qm::dispatcher::app::test
