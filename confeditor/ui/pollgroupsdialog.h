#pragma once

#include "common/config/ombrel.h"
#include "confeditor/flowcomputerlist.h"
#include "confeditor/pollgroups.h"

#include <QDialog>
#include <QList>
#include <QSet>

class QAbstractItemView;
class QListWidget;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::confeditor {

// What the group editor's context menus and keys do.
enum class GroupCommand {
    NewGroup = 40000,
    AddToGroup = 40001,
    RenameGroup = 40002,
    Delete = 40003,
    MoveUp = 40004,
    MoveDown = 40005,
    EditLetters = 40006,
    LetterUp = 40007,
    LetterDown = 40008,
    AddEntry = 40009,
    DeleteEntry = 40010,
    EditEntry = 40011,
};

// "Конфигурация групп опроса": the flow computers in one tree, the poll groups
// with their members in another, and below them the request letters and the
// schedule of the current group (the group of the item last selected). Each of
// the four controls has its context menu (right click, Shift+F10) and its keys.
// OK asks and then writes every group; Cancel writes nothing.
class PollGroupsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PollGroupsDialog(ombrel::Ombrel ini, QWidget *parent = nullptr);

    const PollGroups &groups() const { return groups_; }
    // The group whose letters and schedule the lists show; -1 for none.
    int currentGroup() const;

    // The commands that the control's context menu holds now, in menu order.
    QList<GroupCommand> offeredCommands(const QWidget *control) const;
    // Runs the command when it is offered now.
    void runCommand(GroupCommand command);
    // Opens the control's context menu at a point of the screen; nothing opens
    // when it would be empty.
    void openContextMenu(QWidget *control, const QPoint &globalPos);

    void accept() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The members of a group that are shown expanded, by flow-computer number.
    struct Expansion {
        bool group = false;
        QSet<int> members;
    };

    QWidget *buildSortChoice();
    QList<QAbstractItemView *> controls() const;
    bool handleKey(QWidget *control, const QKeyEvent *key);
    void handleRightClick(QAbstractItemView *control, const QMouseEvent *click);
    bool isOffered(GroupCommand command) const;

    void fillComputerTree();
    void fillGroupTree();
    void showGroup(QTreeWidgetItem *item, int group, const Expansion &expansion);
    void refreshGroup(int group);
    Expansion expansionOf(const QTreeWidgetItem *item) const;
    GroupPath pathOf(QTreeWidgetItem *item) const;
    QTreeWidgetItem *itemAt(const GroupPath &path) const;
    void selectGroupItem(QTreeWidgetItem *item);
    void followSelection();
    void showLetters(int row);
    void showSchedule(int row);

    void newGroup();
    void addToGroup();
    void renameGroup();
    void takeEditedName(QTreeWidgetItem *item);
    void deleteItem();
    void selectAfterRemoval(const GroupPath &removed, int removedNumber);
    void moveItem(int step);
    void editLetters();
    void moveLetter(int step);
    void editScheduleEntry(bool adding);
    void deleteScheduleEntry();

    ombrel::Ombrel ini_;
    PollGroups groups_;
    SortMode sortMode_ = SortMode::None;
    QTreeWidget *computerTree_ = nullptr;
    QTreeWidget *groupTree_ = nullptr;
    QListWidget *letterList_ = nullptr;
    QListWidget *scheduleList_ = nullptr;
    QMenu *menu_ = nullptr;
    QTreeWidgetItem *currentGroupItem_ = nullptr;
};

// The editor of the main window's "&Группы опроса".
void openPollGroups(QWidget *owner, const ombrel::Ombrel &ini);

} // namespace qm::confeditor
