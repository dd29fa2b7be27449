/*
 * Edits poll groups in memory: groups_ holds the data, and the two trees and two lists are views
 * rebuilt from it after each change. Keys, menu items and a double click all end in runCommand,
 * which tests isOffered before it calls the method that changes groups_ and then refreshes the
 * view. Positions in the group tree double as indexes into groups_, so both must be kept in the
 * same order. currentGroupItem_ marks the group whose letters and schedule the lists show. OK asks
 * for confirmation and saves groups_; Cancel drops it.
 */
#include "confeditor/ui/pollgroupsdialog.h"

#include "confeditor/pollgroupfile.h"
#include "confeditor/pollgrouptexts.h"
#include "confeditor/requestletters.h"
#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "confeditor/ui/groupletterdialog.h"
#include "confeditor/ui/scheduleentrydialog.h"
#include "confeditor/ui/treeimages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <span>

namespace qm::confeditor {

namespace {

constexpr QSize kTreeSize(300, 260);
constexpr QSize kListSize(300, 120);
constexpr int kValueRole = Qt::UserRole; // flow-computer number, or run number

// A command of a control's context menu and the key that runs it there.
struct Binding {
    GroupCommand command;
    Qt::Key key;
    bool shift;
};

const Binding kComputerTreeBindings[] = {
    {GroupCommand::AddToGroup, Qt::Key_Insert, false},
};
const Binding kGroupTreeBindings[] = {
    {GroupCommand::NewGroup, Qt::Key_Insert, true},    {GroupCommand::AddToGroup, Qt::Key_Insert, false},
    {GroupCommand::RenameGroup, Qt::Key_Space, false}, {GroupCommand::Delete, Qt::Key_Delete, false},
    {GroupCommand::MoveUp, Qt::Key_Up, true},          {GroupCommand::MoveDown, Qt::Key_Down, true},
};
const Binding kLetterListBindings[] = {
    {GroupCommand::EditLetters, Qt::Key_Space, false},
    {GroupCommand::LetterUp, Qt::Key_Up, true},
    {GroupCommand::LetterDown, Qt::Key_Down, true},
};
const Binding kScheduleListBindings[] = {
    {GroupCommand::AddEntry, Qt::Key_Insert, false},
    {GroupCommand::EditEntry, Qt::Key_Space, false},
    {GroupCommand::DeleteEntry, Qt::Key_Delete, false},
};

enum ControlId { ComputerTreeId = 1047, GroupTreeId = 1046, LetterListId = 1050, ScheduleListId = 1051 };

// The commands of a control, in the order of its context menu.
std::span<const Binding> bindingsOf(const QWidget *control)
{
    const QString name = control ? control->objectName() : QString();
    if (name == controlName(ComputerTreeId))
        return kComputerTreeBindings;
    if (name == controlName(GroupTreeId))
        return kGroupTreeBindings;
    if (name == controlName(LetterListId))
        return kLetterListBindings;
    if (name == controlName(ScheduleListId))
        return kScheduleListBindings;
    return {};
}

const char16_t *commandText(GroupCommand command)
{
    switch (command) {
    case GroupCommand::NewGroup:
        return text::NewGroupCommand;
    case GroupCommand::AddToGroup:
        return text::AddToGroupCommand;
    case GroupCommand::RenameGroup:
        return text::RenameGroupCommand;
    case GroupCommand::Delete:
        return text::DeleteCommand;
    // Groups and letters share the captions for moving; which of the two commands is meant depends
    // on the control whose menu is open.
    case GroupCommand::MoveUp:
    case GroupCommand::LetterUp:
        return text::MoveUpCommand;
    case GroupCommand::MoveDown:
    case GroupCommand::LetterDown:
        return text::MoveDownCommand;
    case GroupCommand::EditLetters:
        return text::EditLettersCommand;
    case GroupCommand::AddEntry:
        return text::AddEntryCommand;
    case GroupCommand::EditEntry:
        return text::EditEntryCommand;
    case GroupCommand::DeleteEntry:
        return text::DeleteEntryCommand;
    }
    return u"";
}

// The editor of a group name holds no more than is written.
class GroupNameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(kGroupNameChars);
        return editor;
    }
};

QTreeWidget *makeTree(QWidget *parent, int id)
{
    auto *tree = new QTreeWidget(parent);
    setControlId(tree, id);
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double clicks and typing do not open the name editor. It opens through editItem, which
    // newGroup and renameGroup call.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMinimumSize(kTreeSize);
    return tree;
}

QListWidget *makeList(QWidget *parent, int id)
{
    auto *list = new QListWidget(parent);
    setControlId(list, id);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumSize(kListSize);
    return list;
}

QLabel *labelFor(QWidget *control, const char16_t *caption)
{
    auto *label = new QLabel(QString::fromUtf16(caption), control->parentWidget());
    label->setBuddy(control);
    return label;
}

QTreeWidgetItem *addComputerItem(QTreeWidgetItem *parent, const GroupComputer &computer)
{
    auto *item = new QTreeWidgetItem(parent, {computer.text()});
    item->setIcon(0, treeImage(linkImage(computer.connect)));
    // Items of computers and of runs keep their numbers under the same role, so the depth of an
    // item tells which kind of number it holds.
    item->setData(0, kValueRole, computer.number);
    return item;
}

QTreeWidgetItem *addRunItem(QTreeWidgetItem *parent, const GroupComputer &computer, int run)
{
    auto *item = new QTreeWidgetItem(parent, {computer.runText(run)});
    item->setIcon(0, treeImage(TreeImage::Run));
    item->setData(0, kValueRole, run);
    return item;
}

QTreeWidgetItem *selectedItem(const QTreeWidget *tree)
{
    return tree->selectedItems().value(0);
}

// The row of the selected line, or -1 when none is selected.
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// The item must not be null. A top-level item is returned as it is.
QTreeWidgetItem *topLevelOf(QTreeWidgetItem *item)
{
    while (item->parent())
        item = item->parent();
    return item;
}

} // namespace

// groups_ is loaded from the member ini_, not from the moved parameter, so ini_ must be declared
// before groups_ in the class. The trees are filled last, once the controls, the delegate and the
// connections exist. No group is current until an item of the group tree is selected.
PollGroupsDialog::PollGroupsDialog(ombrel::Ombrel ini, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), groups_(loadOrCreatePollGroups(ini_))
{
    setWindowTitle(QString::fromUtf16(text::PollGroupsCaption));
    computerTree_ = makeTree(this, ComputerTreeId);
    groupTree_ = makeTree(this, GroupTreeId);
    groupTree_->setItemDelegate(new GroupNameDelegate(groupTree_));
    letterList_ = makeList(this, LetterListId);
    scheduleList_ = makeList(this, ScheduleListId);
    menu_ = new QMenu(this);
    // Keys and clicks of the controls are the editor's: each control's context menu
    // opens on a right click and on Shift+F10, and its own keys run its commands.
    for (QAbstractItemView *control : controls()) {
        // PreventContextMenu stops Qt from passing the request on to the parent, so the right
        // press arrives as a plain mouse event that eventFilter can take.
        control->setContextMenuPolicy(Qt::PreventContextMenu);
        control->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
        // The filter goes on both objects because an item view receives keys itself, while mouse
        // presses go to its viewport.
        control->installEventFilter(this);
        control->viewport()->installEventFilter(this);
    }

    auto *ok = new QPushButton(QString::fromUtf16(text::Ok), this);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf16(text::Cancel), this);
    setControlId(cancel, 2);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &PollGroupsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &PollGroupsDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(labelFor(computerTree_, text::ComputerTreeLabel), 0, 0);
    grid->addWidget(labelFor(groupTree_, text::GroupTreeLabel), 0, 1);
    grid->addWidget(computerTree_, 1, 0);
    grid->addWidget(groupTree_, 1, 1);
    grid->addWidget(buildSortChoice(), 2, 0);
    grid->addWidget(labelFor(letterList_, text::ParamListLabel), 3, 0);
    grid->addWidget(labelFor(scheduleList_, text::ScheduleListLabel), 3, 1);
    grid->addWidget(letterList_, 4, 0);
    grid->addWidget(scheduleList_, 4, 1);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);

    connect(groupTree_, &QTreeWidget::itemSelectionChanged, this, &PollGroupsDialog::followSelection);
    connect(groupTree_, &QTreeWidget::itemChanged, this, &PollGroupsDialog::takeEditedName);
    connect(scheduleList_, &QListWidget::itemDoubleClicked, this, [this] { runCommand(GroupCommand::EditEntry); });

    fillComputerTree();
    fillGroupTree();
    groupTree_->setFocus();
}

QWidget *PollGroupsDialog::buildSortChoice()
{
    auto *box = new QGroupBox(QString::fromUtf16(text::SortLabel), this);
    auto *row = new QHBoxLayout(box);
    auto *group = new QButtonGroup(box);
    const struct {
        const char16_t *caption;
        int id;
        SortMode mode;
    } choices[] = {{text::SortNone, 1214, SortMode::None},
                   {text::SortByNumber, 1211, SortMode::ByNumber},
                   {text::SortByName, 1212, SortMode::ByName}};
    for (const auto &choice : choices) {
        auto *radio = new QRadioButton(QString::fromUtf16(choice.caption), box);
        setControlId(radio, choice.id);
        radio->setChecked(choice.mode == sortMode_);
        group->addButton(radio);
        row->addWidget(radio);
        // clicked comes from the user and not from setChecked above, so building the box does not
        // fill the tree. Refilling creates new items, so the selection and the opened computers of
        // that tree are lost.
        connect(radio, &QRadioButton::clicked, this, [this, mode = choice.mode] {
            sortMode_ = mode;
            fillComputerTree();
        });
    }
    row->addStretch();
    return box;
}

QList<QAbstractItemView *> PollGroupsDialog::controls() const
{
    return {computerTree_, groupTree_, letterList_, scheduleList_};
}

bool PollGroupsDialog::eventFilter(QObject *watched, QEvent *event)
{
    for (QAbstractItemView *control : controls()) {
        // Keys that are not the editor's go to the base class and then on to the control, which
        // keeps its own navigation.
        if (watched == control && event->type() == QEvent::KeyPress)
            return handleKey(control, static_cast<QKeyEvent *>(event)) || QDialog::eventFilter(watched, event);
        if (watched == control->viewport() && event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            handleRightClick(control, static_cast<QMouseEvent *>(event));
            // The press is consumed: handleRightClick has already done the selecting and focusing
            // that the control would do.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True when the key was the editor's; plain arrows are left to the control.
bool PollGroupsDialog::handleKey(QWidget *control, const QKeyEvent *key)
{
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    if (key->key() == Qt::Key_F10 && shift) {
        openContextMenu(control, control->mapToGlobal(control->rect().center()));
        return true;
    }
    // A bound key counts as handled even when its command is not offered. Delete in the group tree
    // with nothing selected does nothing in runCommand, yet the key does not reach the tree.
    for (const Binding &binding : bindingsOf(control)) {
        if (key->key() == binding.key && shift == binding.shift) {
            runCommand(binding.command);
            return true;
        }
    }
    return false;
}

// The item under the mouse is selected first, and the control takes the focus.
void PollGroupsDialog::handleRightClick(QAbstractItemView *control, const QMouseEvent *click)
{
    const QModelIndex index = control->indexAt(click->position().toPoint());
    // A click on empty space keeps the selection, and the menu then applies to that. In the group
    // tree a new selection runs followSelection at once, so the commands are judged for the
    // clicked group.
    if (index.isValid())
        control->setCurrentIndex(index);
    control->setFocus(Qt::MouseFocusReason);
    openContextMenu(control, click->globalPosition().toPoint());
}

QList<GroupCommand> PollGroupsDialog::offeredCommands(const QWidget *control) const
{
    QList<GroupCommand> offered;
    for (const Binding &binding : bindingsOf(control)) {
        if (isOffered(binding.command))
            offered.append(binding.command);
    }
    return offered;
}

// The one test for whether a command can run, shared by the menus and the keys. Commands of the
// group tree depend on its selected item; those of the letter and schedule lists depend on the
// current group, which outlives a cleared selection. The methods behind runCommand count on it and
// use the selected item or row without testing it again.
bool PollGroupsDialog::isOffered(GroupCommand command) const
{
    QTreeWidgetItem *item = selectedItem(groupTree_);
    const int group = currentGroup();
    switch (command) {
    case GroupCommand::NewGroup:
        return !groups_.isFull();
    case GroupCommand::AddToGroup:
        return item && selectedItem(computerTree_);
    case GroupCommand::RenameGroup:
        return item && !item->parent();
    case GroupCommand::Delete:
        return item;
    case GroupCommand::MoveUp:
        return item && groups_.canMove(pathOf(item), -1);
    case GroupCommand::MoveDown:
        return item && groups_.canMove(pathOf(item), +1);
    case GroupCommand::EditLetters:
        return group >= 0;
    case GroupCommand::LetterUp:
        return group >= 0 && groups_.canMoveLetter(group, selectedRow(letterList_), -1);
    case GroupCommand::LetterDown:
        return group >= 0 && groups_.canMoveLetter(group, selectedRow(letterList_), +1);
    case GroupCommand::AddEntry:
        return group >= 0 && groups_.canAddScheduleEntry(group);
    case GroupCommand::EditEntry:
    case GroupCommand::DeleteEntry:
        return group >= 0 && selectedRow(scheduleList_) >= 0;
    }
    return false;
}

void PollGroupsDialog::runCommand(GroupCommand command)
{
    // Tested again here because keys and double clicks come without a menu, and the state may have
    // changed since a menu was opened.
    if (!isOffered(command))
        return;
    switch (command) {
    case GroupCommand::NewGroup:
        return newGroup();
    case GroupCommand::AddToGroup:
        return addToGroup();
    case GroupCommand::RenameGroup:
        return renameGroup();
    case GroupCommand::Delete:
        return deleteItem();
    case GroupCommand::MoveUp:
        return moveItem(-1);
    case GroupCommand::MoveDown:
        return moveItem(+1);
    case GroupCommand::EditLetters:
        return editLetters();
    case GroupCommand::LetterUp:
        return moveLetter(-1);
    case GroupCommand::LetterDown:
        return moveLetter(+1);
    case GroupCommand::AddEntry:
        return editScheduleEntry(true);
    case GroupCommand::EditEntry:
        return editScheduleEntry(false);
    case GroupCommand::DeleteEntry:
        return deleteScheduleEntry();
    }
}

void PollGroupsDialog::openContextMenu(QWidget *control, const QPoint &globalPos)
{
    // Clearing deletes the actions the menu made earlier, and their connections with them. The
    // menu is built anew at each opening, so it lists what the present selection allows.
    menu_->clear();
    for (const GroupCommand command : offeredCommands(control)) {
        QAction *action = menu_->addAction(QString::fromUtf16(commandText(command)));
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    }
    // popup returns at once; the chosen command runs later through its action. With nothing
    // offered, no empty frame appears.
    if (!menu_->isEmpty())
        menu_->popup(globalPos);
}

void PollGroupsDialog::accept()
{
    // Declining the confirmation, or a savePollGroups that returns false, keeps the dialog open
    // with the edits intact.
    if (!confirmChange(this))
        return;
    if (savePollGroups(ini_, groups_))
        QDialog::accept();
}

int PollGroupsDialog::currentGroup() const
{
    // The index is looked up from the item each time, so it stays right after groups are moved or
    // deleted.
    return currentGroupItem_ ? groupTree_->indexOfTopLevelItem(currentGroupItem_) : -1;
}

void PollGroupsDialog::fillComputerTree()
{
    computerTree_->clear();
    for (const GroupComputer &computer : sortGroupComputers(groups_.computers(), sortMode_)) {
        QTreeWidgetItem *item = addComputerItem(computerTree_->invisibleRootItem(), computer);
        // Runs are numbered from 1: a computer with runCount 3 gets the runs 1, 2 and 3.
        for (int run = 1; run <= computer.runCount; ++run)
            addRunItem(item, computer, run);
    }
}

void PollGroupsDialog::fillGroupTree()
{
    for (int group = 0; group < groups_.count(); ++group)
        showGroup(new QTreeWidgetItem(groupTree_), group, {});
}

// The group's name, its image and its members, with the members that were
// expanded expanded again.
void PollGroupsDialog::showGroup(QTreeWidgetItem *item, int group, const Expansion &expansion)
{
    // Setting text, icon or flags emits itemChanged, which would call takeEditedName, and removing
    // a selected child can emit itemSelectionChanged. Both stay silent while the item is half
    // rebuilt. The blocker holds back the tree widget's own signals only, so the view still
    // follows its model.
    const QSignalBlocker quiet(groupTree_);
    const EditedGroup &shown = groups_.group(group);
    item->setText(0, shown.name);
    item->setIcon(0, treeImage(shown.scheduleText().isEmpty() ? TreeImage::Group : TreeImage::ScheduledGroup));
    // editItem opens an editor only on an editable item. Member and run items do not get this
    // call.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The old children are destroyed here, so pointers to member or run items of this group are
    // invalid afterwards; callers find the new ones through itemAt.
    qDeleteAll(item->takeChildren());
    for (const GroupMember &member : shown.members) {
        // Relies on groups_ knowing the computer of each member.
        const GroupComputer &computer = *groups_.computer(member.number);
        QTreeWidgetItem *memberItem = addComputerItem(item, computer);
        for (const int run : member.runs)
            addRunItem(memberItem, computer, run);
        memberItem->setExpanded(expansion.members.contains(member.number));
    }
    item->setExpanded(expansion.group);
}

void PollGroupsDialog::refreshGroup(int group)
{
    QTreeWidgetItem *item = groupTree_->topLevelItem(group);
    // The expansion is read before showGroup destroys the children it is read from.
    showGroup(item, group, expansionOf(item));
}

PollGroupsDialog::Expansion PollGroupsDialog::expansionOf(const QTreeWidgetItem *item) const
{
    Expansion expansion{item->isExpanded(), {}};
    // Opened members are remembered by computer number, not by position. If 5 and 7 are members, 7
    // is open and 5 is removed, 7 moves to position 0 and still opens again.
    for (int m = 0; m < item->childCount(); ++m) {
        if (item->child(m)->isExpanded())
            expansion.members.insert(item->child(m)->data(0, kValueRole).toInt());
    }
    return expansion;
}

// Turns an item into indexes by its depth: group, member of a group, or run of a member. The
// second run of the first computer in the third group gives group 2, member 0, run 1. The run here
// is a position, not a run number: in a member with runs 2 and 5, run 5 has position 1.
GroupPath PollGroupsDialog::pathOf(QTreeWidgetItem *item) const
{
    GroupPath path;
    QTreeWidgetItem *parent = item->parent();
    if (!parent) {
        path.group = groupTree_->indexOfTopLevelItem(item);
    } else if (!parent->parent()) {
        path.group = groupTree_->indexOfTopLevelItem(parent);
        path.member = parent->indexOfChild(item);
    } else {
        path.group = groupTree_->indexOfTopLevelItem(parent->parent());
        path.member = parent->parent()->indexOfChild(parent);
        path.run = parent->indexOfChild(item);
    }
    return path;
}

// The reverse of pathOf; a negative member or run stops at the level above. The path must describe
// the tree as it is now, so the group is refreshed before this is called.
QTreeWidgetItem *PollGroupsDialog::itemAt(const GroupPath &path) const
{
    QTreeWidgetItem *item = groupTree_->topLevelItem(path.group);
    if (path.member >= 0)
        item = item->child(path.member);
    if (path.run >= 0)
        item = item->child(path.run);
    return item;
}

// As a tree view selects: the item's parents open, and it scrolls into view.
// The tree may have moved its selection there already while the item it replaced
// went away unheard.
void PollGroupsDialog::selectGroupItem(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    groupTree_->setCurrentItem(item);
    groupTree_->scrollToItem(item);
    // setCurrentItem emits nothing when the item is already selected, so the lists are brought up
    // to date here. If the signal did come, this second call finds the group current and returns.
    followSelection();
}

// A selection in another group makes that group current.
void PollGroupsDialog::followSelection()
{
    QTreeWidgetItem *item = selectedItem(groupTree_);
    // An empty selection keeps the current group. Moving between items of one group leaves the
    // lists alone, and with them their selected rows.
    if (!item || topLevelOf(item) == currentGroupItem_)
        return;
    // Must be set before the lists are filled, since both find their group through currentGroup().
    currentGroupItem_ = topLevelOf(item);
    showLetters(0);
    showSchedule(0);
}

void PollGroupsDialog::showLetters(int row)
{
    letterList_->clear();
    const int group = currentGroup();
    if (group < 0)
        return;
    for (const QChar letter : groups_.group(group).letters)
        letterList_->addItem(letterListName(letter));
    // In a group without letters, row 0 is already past the end and nothing is selected.
    if (row < letterList_->count())
        letterList_->setCurrentRow(row);
}

// The schedule of the current group, and the group's image, which tells whether
// it has one.
void PollGroupsDialog::showSchedule(int row)
{
    scheduleList_->clear();
    const int group = currentGroup();
    if (group < 0)
        return;
    const EditedGroup &shown = groups_.group(group);
    for (const ScheduleEntry &entry : shown.schedule)
        scheduleList_->addItem(scheduleLine(entry));
    // A row outside the list, such as -1, selects nothing.
    if (row >= 0 && row < scheduleList_->count())
        scheduleList_->setCurrentRow(row);
    // Changing the icon emits itemChanged, which would otherwise reach takeEditedName.
    const QSignalBlocker quiet(groupTree_);
    currentGroupItem_->setIcon(
        0, treeImage(shown.scheduleText().isEmpty() ? TreeImage::Group : TreeImage::ScheduledGroup));
}

void PollGroupsDialog::newGroup()
{
    const int group = groups_.addNewGroup();
    // The item goes to the end of the tree, so its position matches the index only if addNewGroup
    // appends as well.
    auto *item = new QTreeWidgetItem(groupTree_);
    showGroup(item, group, {true, {}});
    selectGroupItem(item);
    // The editor opens at once for the name. If the user cancels it, the group keeps the name
    // addNewGroup gave it.
    groupTree_->editItem(item);
}

// A whole flow computer or one run of it, as selected in the flow-computer tree,
// joins the group of the item selected in the group tree.
void PollGroupsDialog::addToGroup()
{
    const int group = pathOf(selectedItem(groupTree_)).group;
    const QTreeWidgetItem *source = selectedItem(computerTree_);
    // A run's parent is its computer. With run 2 of computer 7 selected, this calls addRun(group,
    // 7, 2); with computer 7 itself, addComputer(group, 7).
    const QTreeWidgetItem *computer = source->parent() ? source->parent() : source;
    const int number = computer->data(0, kValueRole).toInt();
    const auto added = source->parent() ? groups_.addRun(group, number, source->data(0, kValueRole).toInt())
                                        : groups_.addComputer(group, number);
    if (!added) {
        QApplication::beep(); // the member list is full
        return;
    }
    refreshGroup(group);
    // refreshGroup has replaced the group's items, so the added one is looked up by its path.
    selectGroupItem(itemAt(*added));
}

void PollGroupsDialog::renameGroup()
{
    groupTree_->editItem(selectedItem(groupTree_));
}

// An edited name is taken as the group keeps it; a blank one leaves the old name.
void PollGroupsDialog::takeEditedName(QTreeWidgetItem *item)
{
    if (item->parent())
        return;
    const int group = groupTree_->indexOfTopLevelItem(item);
    // itemChanged also reports changes other than a new name; an unchanged text needs no work.
    if (item->text(0) == groups_.group(group).name)
        return;
    groups_.renameGroup(group, item->text(0));
    // The name is read back because the group may keep it in another form than typed. The blocker
    // keeps this setText from calling the method again.
    const QSignalBlocker quiet(groupTree_);
    item->setText(0, groups_.group(group).name);
}

void PollGroupsDialog::deleteItem()
{
    QTreeWidgetItem *item = selectedItem(groupTree_);
    const GroupPath path = pathOf(item);
    // Read before the removal, since afterwards the same position may hold another computer. The 0
    // for a group is not used.
    const int number = path.isGroup() ? 0 : groups_.group(path.group).members[path.member].number;
    groups_.remove(path);
    if (path.isGroup()) {
        // Cleared before the item is deleted, so that currentGroup() does not look up a dangling
        // pointer.
        if (item == currentGroupItem_)
            currentGroupItem_ = nullptr;
        // Deleting a selected item moves the selection. followSelection could then run while the
        // tree and groups_ disagree about positions, so it waits for selectAfterRemoval.
        const QSignalBlocker quiet(groupTree_);
        delete item;
    } else {
        refreshGroup(path.group);
    }
    selectAfterRemoval(path, number);
}

// What takes the place of a removed item: its next sibling, else the previous one,
// else its parent. With the last group gone, no group is current.
void PollGroupsDialog::selectAfterRemoval(const GroupPath &removed, int removedNumber)
{
    if (removed.isGroup()) {
        // currentGroupItem_ is null by now, so both calls just empty their lists.
        if (groups_.count() == 0) {
            showLetters(0);
            showSchedule(0);
            return;
        }
        // With three groups and the last removed, min(2, 1) selects the new last one; with the
        // first removed, min(0, 1) selects the group that moved into its place.
        selectGroupItem(groupTree_->topLevelItem(std::min(removed.group, groups_.count() - 1)));
        return;
    }
    const QList<GroupMember> &members = groups_.group(removed.group).members;
    GroupPath next{removed.group, -1, -1};
    // Removing a run can take its computer out of the group as well. The number shows whether the
    // same computer still stands at that position or the next one has moved up.
    const bool memberStays =
        removed.isRun() && removed.member < members.size() && members[removed.member].number == removedNumber;
    if (memberStays)
        next = {removed.group, removed.member, std::min(removed.run, int(members[removed.member].runs.size()) - 1)};
    else if (!members.isEmpty())
        next.member = std::min(removed.member, int(members.size()) - 1);
    selectGroupItem(itemAt(next));
}

void PollGroupsDialog::moveItem(int step)
{
    const GroupPath path = pathOf(selectedItem(groupTree_));
    const GroupPath moved = groups_.move(path, step);
    if (path.isGroup()) {
        QTreeWidgetItem *item = groupTree_->topLevelItem(path.group);
        // Taking an item out of the tree loses its expanded state, so it is read first and put
        // back by showGroup.
        const Expansion expansion = expansionOf(item);
        {
            // The selection jumps elsewhere while the item is out; unblocked, that would make
            // another group current. The same item goes back in, so currentGroupItem_ stays valid.
            const QSignalBlocker quiet(groupTree_);
            groupTree_->takeTopLevelItem(path.group);
            groupTree_->insertTopLevelItem(moved.group, item);
        }
        showGroup(item, moved.group, expansion);
    } else {
        refreshGroup(path.group);
    }
    selectGroupItem(itemAt(moved));
}

void PollGroupsDialog::editLetters()
{
    const int group = currentGroup();
    GroupLetterDialog dialog(groups_.group(group).letters, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    groups_.setLetters(group, dialog.letters());
    // The order may have changed altogether, so the selection starts again at the first letter.
    showLetters(0);
}

void PollGroupsDialog::moveLetter(int step)
{
    // The row returned by the model is selected, so repeating the key goes on from there.
    showLetters(groups_.moveLetter(currentGroup(), selectedRow(letterList_), step));
}

// A new entry opens at the middle of the list, a changed one over its line.
void PollGroupsDialog::editScheduleEntry(bool adding)
{
    const int group = currentGroup();
    // -1 stands for adding; otherwise it is the row of the entry to replace, which isOffered has
    // ensured is selected.
    const int replaced = adding ? -1 : selectedRow(scheduleList_);
    const ScheduleEntry entry = adding ? ScheduleEntry{} : groups_.group(group).schedule[replaced];
    // The dialog stores the entry through this callback, so groups_ is changed from within the
    // dialog and only the list is refreshed here. Group and row are captured by value and stay
    // right because the dialog is modal.
    ScheduleEntryDialog dialog(
        entry,
        [this, group, replaced](const ScheduleEntry &put) { return groups_.putScheduleEntry(group, put, replaced); },
        this);
    // visualItemRect is given in viewport coordinates, so the line is mapped through the viewport
    // and not through the list.
    dialog.move(adding ? scheduleList_->mapToGlobal(scheduleList_->rect().center())
                       : scheduleList_->viewport()->mapToGlobal(
                             scheduleList_->visualItemRect(scheduleList_->item(replaced)).topLeft()));
    if (dialog.exec() == QDialog::Accepted)
        showSchedule(dialog.row());
}

void PollGroupsDialog::deleteScheduleEntry()
{
    // Rebuilding through showSchedule also changes the group's image when the last entry goes.
    showSchedule(groups_.removeScheduleEntry(currentGroup(), selectedRow(scheduleList_)));
}

// Takes the same arguments that MainWindow::openEditor passes to an editor. The dialog works on
// its own copy of ini, and the call returns when it closes.
void openPollGroups(QWidget *owner, const ombrel::Ombrel &ini)
{
    PollGroupsDialog dialog(ini, owner);
    dialog.exec();
}

} // namespace qm::confeditor
