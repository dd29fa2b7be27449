/*
 * Lists the flow computers of the configuration and routes buttons, double clicks and keys to two
 * actions, editing and deleting. Each list item carries its flow computer's number, which is how a
 * selected row leads back to its section. Editing is done by a callback given to the constructor;
 * when it returns true, the list is read anew from the configuration. Deletion takes effect at
 * once, so OK has nothing left to save and just closes the dialog.
 */
#include "confeditor/ui/flowcomputerlistdialog.h"

#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kListWidth = 360;
constexpr int kListHeight = 280;

// An item without stored data would give 0, the number that stands for a new flow computer.
int numberOf(const QListWidgetItem *item)
{
    return item->data(Qt::UserRole).toInt();
}

} // namespace

FlowComputerListDialog::FlowComputerListDialog(ombrel::Ombrel ini, Editors::FlowComputerEditor editor, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), editor_(std::move(editor))
{
    setWindowTitle(QString::fromUtf16(text::FlowListCaption));
    list_ = new QListWidget(this);
    setControlId(list_, 1006);
    list_->setMinimumSize(kListWidth, kListHeight);
    list_->installEventFilter(this);

    QPushButton *add = addButton(text::AddButton, 1003);
    QPushButton *remove = addButton(text::DeleteButton, 1004);
    QPushButton *change = addButton(text::ChangeButton, 1005);
    QPushButton *ok = addButton(text::Ok, 1);
    ok->setDefault(true);
    // Without an editor only Delete stays usable. Double clicks and keys bypass these buttons, so
    // openFlowComputerEditor tests the callback again.
    add->setEnabled(bool(editor_));
    change->setEnabled(bool(editor_));
    connect(add, &QPushButton::clicked, this, [this] { openFlowComputerEditor(true); });
    connect(change, &QPushButton::clicked, this, [this] { openFlowComputerEditor(false); });
    connect(remove, &QPushButton::clicked, this, &FlowComputerListDialog::deleteFlowComputer);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openFlowComputerEditor(false); });

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {add, remove, change})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(buildSortChoice());
    buttons->addWidget(ok);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    fillFlowComputerList(0);
    list_->setFocus();
}

QPushButton *FlowComputerListDialog::addButton(const char16_t *caption, int id)
{
    auto *button = new QPushButton(QString::fromUtf16(caption), this);
    setControlId(button, id);
    // An auto-default button would take over Enter while focused; switching this off leaves OK as
    // the default button.
    button->setAutoDefault(false);
    return button;
}

QWidget *FlowComputerListDialog::buildSortChoice()
{
    auto *box = new QGroupBox(QString::fromUtf16(text::SortLabel), this);
    auto *column = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    const struct {
        const char16_t *caption;
        int id;
        SortMode mode;
    } choices[] = {{text::SortNone, 1209, SortMode::None},
                   {text::SortByNumber, 1207, SortMode::ByNumber},
                   {text::SortByName, 1208, SortMode::ByName}};
    for (const auto &choice : choices) {
        auto *radio = new QRadioButton(QString::fromUtf16(choice.caption), box);
        setControlId(radio, choice.id);
        radio->setChecked(choice.mode == sortMode_);
        group->addButton(radio);
        column->addWidget(radio);
        // clicked comes from the user only, not from setChecked, so building the choice does not
        // refill the list. Passing 0 on a click moves the selection to the first entry of the new
        // order.
        connect(radio, &QRadioButton::clicked, this, [this, mode = choice.mode] {
            sortMode_ = mode;
            fillFlowComputerList(0);
        });
    }
    return box;
}

void FlowComputerListDialog::fillFlowComputerList(int number)
{
    list_->clear();
    for (const FlowComputerEntry &entry : readFlowComputers(ini_, sortMode_)) {
        // Constructing the item with list_ as its parent appends it and gives the list ownership.
        auto *item = new QListWidgetItem(entry.text(), list_);
        item->setData(Qt::UserRole, entry.number);
        if (entry.number == number)
            list_->setCurrentItem(item);
    }
    if (number == 0 && list_->count() > 0)
        list_->setCurrentRow(0);
}

void FlowComputerListDialog::deleteFlowComputer()
{
    QListWidgetItem *item = list_->currentItem();
    if (!item)
        return;
    if (ui::messageBox(this, QString::fromUtf16(text::DeleteQuestion), QString::fromUtf16(text::ChangeCaption),
                       ui::MB_OKCANCEL | ui::MB_ICONWARNING) != ui::IDOK)
        return;
    // The list follows the file: an entry goes only when its section went.
    if (!confeditor::deleteFlowComputer(ini_, numberOf(item)))
        return;
    // The row must be taken before the item goes, as it decides what is selected next. takeItem
    // hands ownership back, hence the delete.
    const int row = list_->row(item);
    delete list_->takeItem(row);
    // The selection stays at the same position, or moves to the new last row: after deleting row 4
    // of five entries, min(4, 3) selects row 3.
    if (list_->count() > 0)
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    list_->setFocus();
}

void FlowComputerListDialog::openFlowComputerEditor(bool adding)
{
    if (!editor_)
        return;
    const QListWidgetItem *item = list_->currentItem();
    // Changing with nothing selected falls back to 0 and so opens the editor for a new flow
    // computer. The same number selects the row afterwards: a changed entry is selected again,
    // while after adding the first entry is.
    const int number = adding || !item ? 0 : numberOf(item);
    if (editor_(this, ini_, number))
        fillFlowComputerList(number);
}

bool FlowComputerListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The action runs to its end inside the filter, so the list gets the key afterwards, when its
    // rows may already have been replaced.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        // The key still reaches the list.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
            openFlowComputerEditor(false);
            break;
        case Qt::Key_Insert:
            openFlowComputerEditor(true);
            break;
        case Qt::Key_Delete:
            deleteFlowComputer();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm::confeditor
