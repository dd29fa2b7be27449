/*
 * Shows the poll groups as a tree of groups, computers and runs, with the details of the selected
 * group beside it. FillGroupTree() builds the tree from the queue window's groups and stores in
 * each item the group, member and run it stands for. The two slots work from those stored numbers
 * alone: a double click passes them to FireGroup(), and a change of the current item looks up the
 * group's details. The tree therefore has to be filled again when the groups change. The queue
 * window is held by reference and must outlive the page.
 */
#include "dispatcher/app/grouppage.h"

#include "dispatcher/app/computerlist.h"
#include "dispatcher/app/controlid.h"
#include "dispatcher/app/groupdetails.h"
#include "dispatcher/app/pictures.h"
#include "dispatcher/app/texts.h"
#include "dispatcher/app/treeitems.h"
#include "dispatcher/requestqueuewindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

namespace qm::dispatcher::app {

namespace {

// The value of [qor<N>] `name` that marks a computer without section.
constexpr char kNoName[] = "$ERR$";

QLabel *detailText(int id)
{
    auto *label = withId(new QLabel, id);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumWidth(150);
    return label;
}

// The three numbers are the item's address for the slots. Member and run count from 1 here, with 0
// for the level above: group 2, member 0, run 0 is the whole group, and member 3 with run 0 is its
// third computer without a particular run.
QTreeWidgetItem *placedItem(QTreeWidgetItem *parent, const QString &text, TreeImage image, int group, int member,
                            int run)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setIcon(0, pictures::treeImage(image));
    item->setData(0, roles::Group, group);
    item->setData(0, roles::Member, member);
    item->setData(0, roles::Run, run);
    return item;
}

} // namespace

GroupPollPage::GroupPollPage(ombrel::Ombrel ini, RequestQueueWindow &queues, QWidget *parent)
    : QWidget(parent), m_ini(std::move(ini)), m_queues(queues)
{
    m_tree = withId(new QTreeWidget, 1005);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(16, 16));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &GroupPollPage::QueueGroupSelection);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &GroupPollPage::ShowGroupDetails);
    m_firstLetters = detailText(1007);
    m_moreLetters = detailText(1010);
    m_schedule = detailText(1008);

    auto *details = new QGridLayout;
    details->addWidget(new QLabel(text::kGroupLetters.toString()), 0, 0, 1, 2);
    details->addWidget(m_firstLetters, 1, 0);
    details->addWidget(m_moreLetters, 1, 1);
    details->addWidget(new QLabel(text::kGroupSchedule.toString()), 2, 0, 1, 2);
    details->addWidget(m_schedule, 3, 0, 1, 2);
    // The schedule row takes the spare height, so the letter names stay together at the top.
    details->setRowStretch(3, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(details);
}

void GroupPollPage::FillGroupTree()
{
    m_tree->clear();
    const QList<PollGroup> &groups = m_queues.groups();
    // Without groups the tree stays empty, without even a root.
    if (groups.isEmpty())
        return;
    auto *root = new QTreeWidgetItem(m_tree, {text::kGroupsRoot.toString()});
    root->setIcon(0, pictures::treeImage(TreeImage::Root));
    // The root belongs to no group; -1 makes both slots pass over it.
    root->setData(0, roles::Group, -1);
    // The whole fill reads from this one snapshot instead of going back to m_ini for each item.
    const ombrel::Ombrel ini = m_ini.snapshot();
    for (int g = 0; g < groups.size(); ++g) {
        const PollGroup &group = groups[g];
        QTreeWidgetItem *groupItem = placedItem(
            root, group.name, group.schedule.isEmpty() ? TreeImage::Group : TreeImage::ScheduledGroup, g, 0, 0);
        // A member without section is not shown, but still counts in the places.
        for (int m = 0; m < group.members.size(); ++m) {
            const GroupMember &member = group.members[m];
            if (ini.qor(member.number).read(ombrel::qor::name) == QLatin1String(kNoName))
                continue;
            // A computer whose link kind is unknown is left out together with its runs.
            const std::optional<ComputerItem> computer = computerItem(ini, member.number);
            if (!computer)
                continue;
            // The place comes from the group's own list, not from the visible rows: if the first
            // member is skipped, the second is still stored as 2, which keeps FireGroup() on the
            // right computer.
            QTreeWidgetItem *memberItem = placedItem(groupItem, computer->text, computer->image, g, m + 1, 0);
            for (const int run : member.runs)
                placedItem(memberItem, runItemText(ini, member.number, run), TreeImage::Run, g, m + 1, run);
        }
    }
    root->setExpanded(true);
}

void GroupPollPage::QueueGroupSelection()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || item->data(0, roles::Group).toInt() < 0)
        return;
    m_queues.FireGroup(item->data(0, roles::Group).toInt(), true, item->data(0, roles::Member).toInt(),
                       item->data(0, roles::Run).toInt());
}

void GroupPollPage::ShowGroupDetails()
{
    // Clearing comes first, so the early return below leaves empty fields instead of the previous
    // group's texts.
    m_firstLetters->clear();
    m_moreLetters->clear();
    m_schedule->clear();
    const QTreeWidgetItem *item = m_tree->currentItem();
    const int group = item ? item->data(0, roles::Group).toInt() : -1;
    // Covers no current item and the root, both -1, and also an index from an earlier fill that
    // lies beyond a list grown shorter since.
    if (group < 0 || group >= m_queues.groups().size())
        return;
    const GroupDetails details = groupDetails(m_queues.groups()[group]);
    m_firstLetters->setText(details.firstLetters);
    m_moreLetters->setText(details.moreLetters);
    m_schedule->setText(details.schedule);
}

} // namespace qm::dispatcher::app
