// The main window's left tree: the pipe list, the object tree, the object tree's
// editor beside it, the selection and the marking of pipes.
#include "common/config/ombrelkeys.h"
#include "platform/tables/error.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/log.h"
#include "viewer/core/objectfiles.h"
#include "viewer/core/pipelist.h"
#include "viewer/mainwindow/editortree.h"
#include "viewer/mainwindow/koefdlg.h"
#include "viewer/mainwindow/nodetree.h"
#include "viewer/mainwindow/tarvenixform.h"
#include "viewer/mainwindow/texts.h"
#include "viewer/views/storage.h"

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>

namespace qm::viewer {

namespace {

// The action must be added to the widget for this context to work. It also lets the tree and the
// pipe list each have their own Escape without the two becoming ambiguous.
void bindShortcut(QWidget *widget, QAction *action, const QKeySequence &keys)
{
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    widget->addAction(action);
}

} // namespace

QTreeWidget *TTarvenix::editorTree() const
{
    return Tree;
}

// Expects MyList1, the sort and view buttons, the menus and a splitter named Splitter1 to exist
// already, since all of them are used here without a test.
void TTarvenix::buildTreeEditor()
{
    Tree = new EditorTree(MyList1, this);
    findChild<QSplitter *>(QStringLiteral("Splitter1"))->insertWidget(1, Tree);
    Tree->hide();
    Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                // The menu is chosen at each click, so it follows the mode of that moment.
                const char *menu = state_.view.CompareMode ? "PopE" : "PopTree";
                menus_->popup(menu)->popup(Tree->viewport()->mapToGlobal(at));
            });
    // The dropped pipe is taken from the list's current item, not from the drag data.
    connect(Tree, &EditorTree::pipeDropped, this,
            [this](QTreeWidgetItem *target) { TreeDragDrop(target, MyList1->currentItem()); });
    connect(MyList1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // Compare mode comes before tree editing when both are set.
        const char *menu = state_.view.CompareMode ? "PopE" : state_.view.TreeEditing ? "PopEsc1" : "PopList1";
        menus_->popup(menu)->popup(MyList1->viewport()->mapToGlobal(at));
    });
    connect(MyList1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { MyList1Change(current); });
    connect(MyList1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { MyList1DblClick(item); });
    MyList1->setDragDropMode(QAbstractItemView::DragOnly);
    // A copy leaves the pipe in the list after the drop, so it can be put under several objects.
    // Dragging stays off until Config turns it on.
    MyList1->setDefaultDropAction(Qt::CopyAction);
    MyList1->setDragEnabled(false);

    connect(sortButtons, &QButtonGroup::idClicked, this, [this] { rgSortirClick(); });
    connect(rTrObPipes, &QRadioButton::clicked, this, [this] { rTrObClick(); });
    connect(rTrObObjects, &QRadioButton::clicked, this, [this] { rTrObClick(); });

    QAction *grouping = menus_->action("N93");
    grouping->setCheckable(true);
    // setChecked does not emit triggered, so N93Click does not run while the window is being
    // built.
    grouping->setChecked(true);
    connect(grouping, &QAction::triggered, this, [this] { N93Click(); });
    connect(menus_->action("N37"), &QAction::triggered, this, [this] { Config(); });
    bindShortcut(Tree, menus_->action("AddObject"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    bindShortcut(Tree, menus_->action("DeleteObject"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    bindShortcut(Tree, menus_->action("Save"), QKeySequence(Qt::Key_F2));
    bindShortcut(Tree, menus_->action("N27"), QKeySequence(Qt::Key_Escape));
    bindShortcut(MyList1, menus_->action("EscExit"), QKeySequence(Qt::Key_Escape));
    connect(menus_->action("AddObject"), &QAction::triggered, this, [this] { CreatObj(); });
    connect(menus_->action("DeleteObject"), &QAction::triggered, this, [this] { DelObj(); });
    connect(menus_->action("Save"), &QAction::triggered, this, [this] { Memor(); });
    connect(menus_->action("N27"), &QAction::triggered, this, [this] { N27Click(); });
    connect(menus_->action("EscExit"), &QAction::triggered, this, [this] { N27Click(); });

    Koef_Dlg = new TKoef_Dlg(state_.Language, this);
}

void TTarvenix::tell(const ThreeLanguageText &text, const QString &detail)
{
    ui::messageBox(this, inLanguage(text, state_.Language) + detail, QString::fromUtf16(text::ApplicationTitle),
                   ui::MB_OK, state_.Language);
}

// Rebuilds the pipe list from the ident table. A table that cannot be read is logged and leaves an
// empty list, not the previous one.
void TTarvenix::ConfigMain()
{
    std::vector<PipeEntry> entries;
    try {
        entries = readPipeList(databases_.varpel, state_.texts.TxtLineAbbr);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the pipe list is empty: the ident table is not read:" << error.message();
    }
    // checkedId() is -1 when no sort button is checked; the limit turns that into the sort order
    // 0.
    sortPipeList(entries, PipeSort(std::max(0, sortButtons->checkedId())));
    state_.pipe.nodes = pipeListNodes(entries);
    // Filling the tree would otherwise emit currentItemChanged and run MyList1Change on a tree
    // that is only partly built.
    const QSignalBlocker quiet(MyList1);
    fillTree(MyList1, state_.pipe.nodes);
}

void TTarvenix::showPipeList()
{
    ConfigMain();
    int &selected = state_.pipe.SelectedNodeIndex;
    if (state_.pipe.nodes.size() < selected)
        --selected;
    if (QTreeWidgetItem *node = itemAtIndex(MyList1, selected)) {
        // Called directly because the signal is blocked when the item becomes current below;
        // without the blocker the selection would be handled twice.
        MyList1Change(node);
        const QSignalBlocker quiet(MyList1);
        MyList1->setCurrentItem(node);
    }
    ClList2();
}

// The node table and the tree are replaced together, because an item's absolute index is used to
// look up its record in the table.
void TTarvenix::showObjectTree(const NodeTable &table)
{
    state_.pipe.nodes = table;
    const QSignalBlocker quiet(MyList1);
    fillTree(MyList1, state_.pipe.nodes);
}

void TTarvenix::rgSortirClick()
{
    // With the object tree in the list there is nothing to sort; the checked order is read at the
    // next ConfigMain.
    if (state_.pipe.PipeListShown || state_.view.TreeEditing)
        ConfigMain();
}

void TTarvenix::rTrObClick()
{
    state_.pipe.PipeListShown = rTrObPipes->isChecked();
    FormActivate();
}

// A checkable action has already changed its state when triggered arrives, so isChecked() is the
// new state. The caption names what the next click does: GroupingOff while grouping is on.
void TTarvenix::N93Click()
{
    QAction *grouping = menus_->action("N93");
    grouping->setText(inLanguage(grouping->isChecked() ? text::GroupingOff : text::GroupingOn, state_.Language));
    state_.pipe.ObjectsPresent = grouping->isChecked();
    FormActivate();
}

// Carries out a new selection: selection_ decides what the node means, and this method updates the
// menus, the list and the status bar to suit.
void TTarvenix::MyList1Change(QTreeWidgetItem *node)
{
    const int index = absoluteIndex(MyList1, node);
    if (index < 0)
        return;
    // Runs on every way out from here, after the switch, so selectedIdent_ is still set while the
    // view is rerun.
    const auto forgetRow = qScopeGuard([this] { selectedIdent_.reset(); });
    switch (selection_->MyList1Change(index)) {
    case PipeSelection::Outcome::Selected:
        applyMenuRules();
        menus_->action("N2")->setEnabled(true);
        // A selection reruns the view only if a list or graph is already in sight, and not in
        // compare mode.
        if ((MyList2->isVisible() || state_.view.GraphShown) && !state_.view.CompareMode)
            runner_->rerunAfterSelection();
        break;
    case PipeSelection::Outcome::NotFound:
        // Nothing of the pipe selected before stays in sight: its list, its title, its
        // name in the status bar.
        MyList2->hide();
        blankCaptions();
        StatusPanel0->clear();
        break;
    case PipeSelection::Outcome::NoMembers:
    case PipeSelection::Outcome::Ignored:
        break;
    }
}

// Toggles the mark of a pipe for the selected day and changes the node's icon to match; an ignored
// double click leaves the icon alone.
void TTarvenix::MyList1DblClick(QTreeWidgetItem *node)
{
    const int index = absoluteIndex(MyList1, node);
    const ViewPeriodState &view = state_.view;
    switch (selection_->MyList1DblClick(index, QDate(view.SelYear, view.SelMonth, view.SelDay))) {
    case MarkedPipes::Change::Marked:
        setNodeImages(node, MarkedPipeImage, MarkedPipeImage);
        break;
    case MarkedPipes::Change::Unmarked: {
        // The mark replaced the node's own icons, so they are taken back from its record.
        const TNodeRec &record = state_.pipe.nodes.at(index).record;
        setNodeImages(node, record.image, record.selectedImage);
        break;
    }
    case MarkedPipes::Change::Ignored:
        break;
    }
}

// Opens the editor: the object tree under edit appears beside MyList1, which is refilled with
// plain pipes to drag from.
void TTarvenix::Config()
{
    ClList2();
    state_.view.TreeEditShown = true;
    MyList1->collapseAll();
    MyList1->clear();
    Tree->show();
    state_.view.TreeEditing = true;
    MyList1->setDragEnabled(true);
    ConfigMain();
    ConfigFirst();
    // False although the list holds pipes now, which is why rgSortirClick tests TreeEditing as
    // well.
    state_.pipe.PipeListShown = false;
}

void TTarvenix::ConfigFirst()
{
    // Stays disabled until leaveEditor, so the editor cannot be opened a second time from the menu
    // over unsaved edits.
    menus_->action("N37")->setEnabled(false);
    const LoadedObjectTree loaded = loadObjectTree(state_.folders.ObjectsDir, databases_.varpel.options(), options_.fileRetry);
    if (!loaded.ok())
        tell(text::ObjectFilesDamaged, loaded.problem);
    // Damaged files, once told, and an empty table both start the editor with an empty tree made
    // from the firm's name. The edits stay in editedTree_ and reach the main tree only through
    // Memor.
    editedTree_ = loaded.ok() && !loaded.table.empty() ? loaded.table
                                                       : objectedit::emptyObjectTree(state_.settings.FirmName);
    fillTree(Tree, editedTree_);
    // Selecting the root gives CreatObj an item to work under from the start.
    Tree->setCurrentItem(Tree->topLevelItem(0));
    Tree->setFocus();
}

// Returns only whether the dialog was accepted; callers then read the name and coefficient from
// Koef_Dlg, before it is prepared again.
bool TTarvenix::askCoefficient(const QString &name, bool nameEditable, bool coefficientShown)
{
    Koef_Dlg->prepare(name, nameEditable, coefficientShown);
    return Koef_Dlg->exec() == QDialog::Accepted;
}

void TTarvenix::TreeDragDrop(QTreeWidgetItem *target, QTreeWidgetItem *dragged)
{
    const int targetIndex = absoluteIndex(Tree, target);
    const int draggedIndex = absoluteIndex(MyList1, dragged);
    // Refuses a drop outside any node, a drag without a current pipe, and a drop onto a leaf.
    if (targetIndex < 0 || draggedIndex < 0 || editedTree_.at(targetIndex).record.leaf)
        return;
    const TreeNode &pipe = state_.pipe.nodes.at(draggedIndex);
    if (pipe.record.members.empty())
        return;
    const bool koeff = state_.settings.KoeffOption;
    // Cancelling the coefficient dialog cancels the drop before the table is touched. With
    // KoeffOption off there is no question, and no coefficient is passed.
    if (koeff && !askCoefficient(pipe.caption, false, true))
        return;
    const objectedit::Outcome dropped = objectedit::dropPipe(
        editedTree_, targetIndex,
        {pipe.caption, pipe.record.members.front().key, pipe.record.image, pipe.record.selectedImage},
        koeff ? Koef_Dlg->coefficient() : std::nullopt);
    switch (dropped.refusal) {
    case objectedit::Refusal::None:
        // The table is changed first, and the tree gets an item only when the change was accepted,
        // so the two stay in step.
        addNodeItem(Tree, target, editedTree_.at(dropped.index));
        target->setExpanded(true);
        break;
    case objectedit::Refusal::NodesFull:
        tell(text::TooManyNodes);
        break;
    case objectedit::Refusal::MembersFull:
        tell(text::TooManyMembers);
        break;
    case objectedit::Refusal::NotAnObject:
        break;
    }
}

void TTarvenix::CreatObj()
{
    const bool koeff = state_.settings.KoeffOption;
    // The dialog is shown even with KoeffOption off, because it also asks for the new object's
    // name.
    if (!askCoefficient(QStringLiteral("Object"), true, koeff))
        return;
    QTreeWidgetItem *selected = Tree->currentItem();
    const objectedit::Outcome created =
        objectedit::createObject(editedTree_, absoluteIndex(Tree, selected), Koef_Dlg->name(),
                                 koeff ? Koef_Dlg->coefficient() : std::nullopt);
    if (created.refusal == objectedit::Refusal::NodesFull)
        tell(text::TooManyNodes);
    // Of the refusals, a full table is told above; the others end here without a message.
    if (created.refusal != objectedit::Refusal::None)
        return;
    addNodeItem(Tree, selected, editedTree_.at(created.index));
    selected->setExpanded(true);
}

void TTarvenix::DelObj()
{
    QTreeWidgetItem *selected = Tree->currentItem();
    const int index = absoluteIndex(Tree, selected);
    // Index 0 is the root, which cannot be deleted; a negative index means no node is selected.
    if (index <= 0)
        return;
    const QString question =
        inLanguage(text::DeleteObjectAsk, state_.Language) + selected->text(0) + QStringLiteral(" ?");
    if (ui::messageBox(this, question, QString::fromUtf16(text::ApplicationTitle), ui::MB_YESNO | ui::MB_ICONQUESTION,
                       state_.Language) != ui::IDYES)
        return;
    objectedit::deleteNode(editedTree_, index);
    // Deleting the item takes it and its children out of the tree widget. The index was found
    // beforehand, while the item was still in place.
    delete selected;
}

// When saving fails, the editor stays open with the edits intact, so the user can try again.
void TTarvenix::Memor()
{
    QString problem;
    if (!saveObjectTree(state_.folders.ObjectsDir, databases_.varpel.options(), editedTree_, options_.fileRetry,
                        &problem)) {
        tell(text::ObjectFilesNotSaved, problem);
        return;
    }
    showObjectTree(editedTree_);
    leaveEditor();
}

// Leaves without saving: the list is rebuilt from the files on disk, or from the plain pipe list
// when they are damaged or empty. The edited table is simply left, and ConfigFirst replaces it the
// next time.
void TTarvenix::N27Click()
{
    const LoadedObjectTree loaded = loadObjectTree(state_.folders.ObjectsDir, databases_.varpel.options(), options_.fileRetry);
    if (!loaded.ok())
        tell(text::ObjectFilesDamaged, loaded.problem);
    if (loaded.ok() && !loaded.table.empty())
        showObjectTree(loaded.table);
    else
        ConfigMain();
    leaveEditor();
}

// The end of saving and of leaving without saving.
void TTarvenix::leaveEditor()
{
    Tree->hide();
    MyList1->expandAll();
    state_.view.TreeEditing = false;
    MyList1->setDragEnabled(false);
    // Undoes the disabling in ConfigFirst, so the editor can be opened again.
    menus_->action("N37")->setEnabled(true);
    state_.view.TreeEditShown = false;
}

} // namespace qm::viewer
