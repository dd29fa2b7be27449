/*
 * Edits the gas compositions in memory and writes them back only on OK, so Cancel drops every
 * addition, change and deletion. Row n of the list shows entry n of compositions_, and the
 * selected row is used directly as an index. Each edit therefore changes compositions_ first and
 * then rebuilds all rows through fillList, with the row that the operation returned. Selecting a
 * row refreshes the details below the list.
 */
#include "confeditor/ui/gascompositionsdialog.h"

#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "confeditor/ui/gascompositiondialog.h"
#include "platform/ui/messagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kListWidth = 300;
constexpr int kListHeight = 220;

} // namespace

// The argument has been moved from, so the compositions are loaded from ini_. This relies on ini_
// being declared before compositions_, since members are initialised in that order.
GasCompositionsDialog::GasCompositionsDialog(ombrel::Ombrel ini, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), compositions_(loadGasCompositions(ini_))
{
    setWindowTitle(QString::fromUtf16(text::GasListCaption));
    list_ = new QListWidget(this);
    setControlId(list_, 1006);
    list_->setMinimumSize(kListWidth, kListHeight);
    list_->installEventFilter(this);

    QPushButton *add = addButton(text::AddButton, 1003);
    QPushButton *change = addButton(text::ChangeButton, 1005);
    QPushButton *remove = addButton(text::DeleteButton, 1004);
    QPushButton *ok = addButton(text::Ok, 1);
    QPushButton *cancel = addButton(text::Cancel, 2);
    ok->setDefault(true);
    connect(add, &QPushButton::clicked, this, [this] { editGasComposition(true); });
    connect(change, &QPushButton::clicked, this, [this] { editGasComposition(false); });
    connect(remove, &QPushButton::clicked, this, &GasCompositionsDialog::deleteGasComposition);
    connect(ok, &QPushButton::clicked, this, &GasCompositionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &GasCompositionsDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { editGasComposition(false); });
    connect(list_, &QListWidget::currentRowChanged, this, &GasCompositionsDialog::showDetails);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {add, change, remove})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *left = new QVBoxLayout;
    left->addWidget(list_, 1);
    // The detail labels are created here and are null before; fillList writes to them through
    // showDetails, so it has to come later.
    left->addWidget(buildDetails());
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    fillList(0);
    list_->setFocus();
}

QPushButton *GasCompositionsDialog::addButton(const char16_t *caption, int id)
{
    auto *button = new QPushButton(QString::fromUtf16(caption), this);
    setControlId(button, id);
    // Keeps Enter with OK even when another button was focused last.
    button->setAutoDefault(false);
    return button;
}

QWidget *GasCompositionsDialog::buildDetails()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // The order must match the texts in showDetails, which fills the labels by index. The object
    // names make each label findable, for example co2Caption and co2Value.
    const char *names[] = {"pressure", "density", "co2", "n2"};
    for (int row = 0; row < int(details_.size()); ++row) {
        Detail &detail = details_[row];
        detail.caption = new QLabel(box);
        detail.value = new QLabel(box);
        detail.caption->setObjectName(QLatin1String(names[row]) + QLatin1String("Caption"));
        detail.value->setObjectName(QLatin1String(names[row]) + QLatin1String("Value"));
        grid->addWidget(detail.caption, row, 0);
        grid->addWidget(detail.value, row, 1);
    }
    grid->setColumnStretch(1, 1);
    return box;
}

void GasCompositionsDialog::fillList(int row)
{
    list_->clear();
    for (const GasComposition &composition : compositions_.entries())
        list_->addItem(composition.entryText());
    // currentRowChanged fires only when the row really changes. With an empty list it stays at -1,
    // so the direct call is what clears the details after the last entry is deleted.
    list_->setCurrentRow(row);
    showDetails();
}

// Empty when the list is; a condensate has no CO2 and N2.
void GasCompositionsDialog::showDetails()
{
    const int row = list_->currentRow();
    // The row is -1 when nothing is selected. The test guards the index, and an empty composition
    // then stands in for the entry.
    const bool shown = row >= 0 && row < compositions_.entries().size();
    const GasComposition c = shown ? compositions_.entries()[row] : GasComposition{};
    const bool gas = shown && c.gas;
    const std::array<std::pair<QString, QString>, 4> texts{{
        {shown ? QString::fromUtf16(text::PressureDetail) : QString(), c.pressure},
        {shown ? QString::fromUtf16(c.gas ? text::GasDensityDetail : text::CondensateDensityDetail) : QString(),
         c.density},
        {gas ? QString::fromUtf16(text::CO2Detail) : QString(), gas ? c.co2 : QString()},
        {gas ? QString::fromUtf16(text::N2Detail) : QString(), gas ? c.n2 : QString()},
    }};
    for (std::size_t i = 0; i < details_.size(); ++i) {
        details_[i].caption->setText(texts[i].first);
        details_[i].value->setText(texts[i].second);
    }
}

void GasCompositionsDialog::editGasComposition(bool adding)
{
    const int selected = list_->currentRow();
    // With no row selected, a request to change becomes a request to add, so Space in an empty
    // list starts a new composition.
    const bool changing = !adding && selected >= 0;
    // The limit concerns new entries only; a full list can still be changed.
    if (!changing && compositions_.isFull()) {
        ui::messageBox(this, QString::fromUtf16(text::TooManyCompositions), QString::fromUtf16(text::GasListCaption),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    GasCompositionDialog dialog(changing ? compositions_.entries()[selected] : GasComposition{}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The argument is evaluated before fillList runs, so the rows are rebuilt from the updated
    // entries. The returned row is used because the entry need not be where it was before.
    fillList(changing ? compositions_.replace(selected, dialog.composition())
                      : compositions_.add(dialog.composition()));
}

void GasCompositionsDialog::deleteGasComposition()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    // No question is asked at this point, as the file is untouched until OK.
    fillList(compositions_.remove(row));
    list_->setFocus();
}

void GasCompositionsDialog::accept()
{
    // Declining the question or a failed save leaves the dialog open with all edits still in
    // compositions_, so the user can try again or cancel.
    if (!confirmChange(this))
        return;
    if (saveGasCompositions(ini_, compositions_))
        QDialog::accept();
}

bool GasCompositionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The composition dialog is modal and closes before the list receives the key, so the list may
    // have been refilled by then.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        // The key still reaches the list.
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
            editGasComposition(false);
            break;
        case Qt::Key_Insert:
            editGasComposition(true);
            break;
        case Qt::Key_Delete:
            deleteGasComposition();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The result of exec is not needed: accept has already saved when the dialog closes with OK.
void openGasCompositions(QWidget *owner, const ombrel::Ombrel &ini)
{
    GasCompositionsDialog dialog(ini, owner);
    dialog.exec();
}

} // namespace qm::confeditor
