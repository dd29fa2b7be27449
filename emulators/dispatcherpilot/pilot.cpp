/*
 * Turns command lines into mouse clicks on the dispatcher's dialog and reports how each went.
 * run() starts the dispatcher, cuts standard input into lines and hands them to Pilot::take(),
 * which holds them back until the dialog's pages are filled. carryOut() then chooses the action by
 * the first word, and its answer travels through the answered signal to standard output. Input,
 * clicks and answers share the dialog's event loop, so commands are worked off in the order they
 * came.
 */
#include "emulators/dispatcherpilot/pilot.h"

#include "dispatcher/app/controlid.h"
#include "dispatcher/app/grouppage.h"
#include "dispatcher/app/maindialog.h"
#include "dispatcher/app/manualpage.h"
#include "dispatcher/app/program.h"
#include "dispatcher/app/treeitems.h"

#include <QAbstractButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <unistd.h>

namespace qm::dispatcherpilot {

namespace {

using dispatcher::app::controlName;
namespace roles = dispatcher::app::roles;

// Control numbers; controlName() turns them into the object names that findChild() looks up.
constexpr int kAutoMode = 1001;
constexpr int kTabs = 1002;
constexpr int kWriteToDatabase = 1050;
// Positions in the tab bar, so they must follow the order of the dialog's tabs.
enum Tab { ManualTab = 0, GroupTab = 1 };

// A click on the box of a check box or radio button (its left end, where the
// mark is: the middle of a wide button is no part of it); whether it is ticked then.
bool tick(QAbstractButton *button)
{
    // A ticked check box is left alone, since another click would clear it.
    if (!button->isChecked())
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->height() / 2, button->height() / 2));
    return button->isChecked();
}

// A double-click on a tree item, after the click that selects it, as the operator does.
void doubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // The rectangle is relative to the viewport, so the item has to be scrolled into view before
    // its centre is taken; otherwise the clicks would land outside.
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

QTreeWidgetItem *runItem(QTreeWidget *tree, int computer, int run)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, roles::Number).toInt() == computer && (*it)->data(0, roles::Run).toInt() == run)
            return *it;
    }
    return nullptr;
}

// The name must match exactly; of several groups with the same name the first in the tree is
// taken. Items with a nonzero Member are passed over even if their text is the same.
QTreeWidgetItem *groupItem(QTreeWidget *tree, const QString &name)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, roles::Member).toInt() == 0 && (*it)->data(0, roles::Group).toInt() >= 0 &&
            (*it)->text(0) == name)
            return *it;
    }
    return nullptr;
}

// Runs hang two levels below the group, under its members: members with 3 and 1 runs give 4.
int runsUnder(const QTreeWidgetItem *group)
{
    int runs = 0;
    for (int m = 0; m < group->childCount(); ++m)
        runs += group->child(m)->childCount();
    return runs;
}

} // namespace

Pilot::Pilot(dispatcher::app::PollMainDialog &dialog, QObject *parent)
    : QObject(parent), m_dialog(dialog), m_ready(dialog.manualPage()->tree()->topLevelItemCount() > 0)
{
    // Queued: the dialog fills its pages from the same signal first.
    connect(
        &dialog.queues(), &dispatcher::RequestQueueWindow::channelMapLoaded, this,
        [this] {
            // The connection stays, so later maps come here as well; with nothing waiting they
            // have no effect.
            m_ready = true;
            carryOutWaiting();
        },
        Qt::QueuedConnection);
}

void Pilot::take(const QString &command)
{
    if (command.trimmed().isEmpty())
        return;
    // Even a ready pilot goes through the list, which keeps one order for early and late commands.
    m_waiting.append(command);
    if (m_ready)
        carryOutWaiting();
}

void Pilot::carryOutWaiting()
{
    // The command leaves the list before it is carried out, so a nested call could not run it
    // twice.
    while (!m_waiting.isEmpty())
        emit answered(carryOut(m_waiting.takeFirst()));
}

QString Pilot::carryOut(const QString &command)
{
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.value(0) == QLatin1String("manual"))
        return manualPoll(words);
    // The name is joined again with single spaces, so a group name may contain spaces, but a run
    // of several shrinks to one.
    if (words.value(0) == QLatin1String("group") && words.size() > 1)
        return fireGroup(words.mid(1).join(QLatin1Char(' ')));
    // The whole list is compared, so "auto" with a further word is refused.
    if (words == QStringList{QStringLiteral("auto")})
        return automaticMode();
    return QStringLiteral("failed: \"%1\" is no command (manual COMPUTER RUN LETTER, group NAME, auto)").arg(command);
}

QString Pilot::manualPoll(const QStringList &words)
{
    bool computerOk = false;
    bool runOk = false;
    // value() gives an empty string for a missing word, which toInt() reports as not a number; bad
    // input is thus turned away below before anything is clicked.
    const int computer = words.value(1).toInt(&computerOk);
    const int run = words.value(2).toInt(&runOk);
    const QString letter = words.value(3);
    const std::optional<int> kind =
        letter.size() == 1 ? dispatcher::app::requestKindControl(char(letter[0].toLatin1())) : std::nullopt;
    if (words.size() != 4 || !computerOk || !runOk || !kind)
        return QStringLiteral("failed: manual takes a computer, a run and a request letter");

    showTab(ManualTab);
    dispatcher::app::ManualPollPage *page = m_dialog.manualPage();
    if (!tick(page->findChild<QAbstractButton *>(controlName(*kind))) ||
        !tick(page->findChild<QAbstractButton *>(controlName(kWriteToDatabase))))
        return QStringLiteral("failed: the kind '%1' or \"Запись в БД\" did not take the click").arg(letter);
    QTreeWidgetItem *item = runItem(page->tree(), computer, run);
    if (!item)
        return QStringLiteral("failed: the manual page lists no run %1 of flow computer %2").arg(run).arg(computer);
    // The count before the double-click is the only measure of success, so the request must be
    // queued by the time the click returns.
    const int queuedBefore = m_dialog.queues().QueuedRequestCount();
    // An item under a collapsed parent has no rectangle to click on.
    item->parent()->setExpanded(true);
    doubleClick(page->tree(), item);
    if (m_dialog.queues().QueuedRequestCount() <= queuedBefore)
        return QStringLiteral("failed: a double-click on run %1 of flow computer %2 queued nothing")
            .arg(run)
            .arg(computer);
    return QStringLiteral("done: manual poll '%1' of flow computer %2 run %3 queued")
        .arg(letter)
        .arg(computer)
        .arg(run);
}

QString Pilot::fireGroup(const QString &name)
{
    showTab(GroupTab);
    QTreeWidget *tree = m_dialog.groupPage()->tree();
    QTreeWidgetItem *item = groupItem(tree, name);
    if (!item)
        return QStringLiteral("failed: the group page lists no group \"%1\"").arg(name);
    const int runs = runsUnder(item);
    if (runs == 0)
        return QStringLiteral("failed: group \"%1\" lists no run to poll").arg(name);
    // The answer gives the runs listed under the group before the click, not a count of queued
    // requests.
    doubleClick(tree, item);
    return QStringLiteral("done: group \"%1\" fired for %2 runs").arg(name).arg(runs);
}

QString Pilot::automaticMode()
{
    // Both must agree: the button shows its tick and the queue window reports automatic mode.
    if (!tick(m_dialog.findChild<QAbstractButton *>(controlName(kAutoMode))) || !m_dialog.queues().autoMode())
        return QStringLiteral("failed: \"Автомат\" did not take the click");
    return QStringLiteral("done: the poll groups fire on their schedules");
}

void Pilot::showTab(int index)
{
    auto *tabs = m_dialog.findChild<QTabWidget *>(controlName(kTabs));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

int run()
{
    // Declared outside the callback because the notifier and the pilot must live on after it
    // returns, until RunDispatcher() is done; the lambdas refer to them and to pending.
    std::unique_ptr<Pilot> pilot;
    std::unique_ptr<QSocketNotifier> input;
    QByteArray pending;
    return dispatcher::app::RunDispatcher([&](dispatcher::app::PollMainDialog &dialog) {
        pilot = std::make_unique<Pilot>(dialog);
        QObject::connect(pilot.get(), &Pilot::answered, [](const QString &line) {
            std::puts(qPrintable(line));
            // Output to a pipe is buffered in blocks, so without the flush a script would wait for
            // its answer.
            std::fflush(stdout);
        });
        input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(input.get(), &QSocketNotifier::activated, [&] {
            char buffer[4096];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                // At the end of input the descriptor stays readable, and an enabled notifier would
                // fire again and again.
                input->setEnabled(false);
                return;
            }
            pending.append(buffer, got);
            // One read may hold several lines or part of one: "group A\nau" carries out "group A"
            // and keeps "au" for the next read. Decoding whole lines also keeps a UTF-8 character
            // split between reads intact.
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                pilot->take(QString::fromUtf8(pending.left(end)));
                pending.remove(0, end + 1);
            }
        });
    });
}

} // namespace qm::dispatcherpilot
