/*
 * Puts one table into an editable grid inside a dialog and holds on to it until the operator
 * leaves. setTable wraps the table in a model owned by the dialog and attaches the view to it;
 * leaving goes the other way: store the open cell, post the row, detach the view, drop the model,
 * close. Refusals come back through the model's signal, and the shared flag refused_ carries them
 * from tellRefusal to Button1Click. Escape, the window's close button and the exit button share
 * that one path.
 */
#include "viewer/mainwindow/limitsgrid.h"

#include "platform/tables/tablemodel.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kCaption{u"Граничные значения", u"Встановлення меж", u"Boundary values"};
constexpr ThreeLanguageText kQuantities{
    u"                               РАСХОД        ДАВЛЕНИЕ     ТЕМПЕРАТУРА      DP/Qру       ПЛОТНОСТЬ",
    u"                              ВИТРАТА          ТИСК       ТЕМПЕРАТУРА      DP/Qру       ГУСТИНА",
    u"                              FLOW RATE       PRESSURE     TEMPERATURE     DP/Qwc       DENSITY"};
constexpr ThreeLanguageText kColumns{
    u" N выч. N т/п   Имя  т/п    Мин.   Макс.   Мин.   Макс.   Мин.   Макс.   Мин.   Макс.   Мин.   Макс.",
    u" N обч. N т/п   Им'я т/п   Мiн.   Макс.   Мiн.   Макс.   Мiн.   Макс.   Мiн.   Макс.   Мiн.   Макс.",
    u" N calc.N pipe Pipe name    Min.   Max.     Min.   Max.   Min.   Max.    Min.   Max.    Min.   Max."};
constexpr ThreeLanguageText kExit{u"Выход", u"Вихiд", u"Exit"};

// Pairs a table field with its column title. There is one text per field, so these headers are the
// same whatever language_ is, unlike the captions above.
struct ColumnTitle {
    const char *field;
    const char16_t *title;
};
constexpr ColumnTitle kTitles[] = {{"N_Qor", u"N QOR"}, {"N_Nit", u"N ТР."}, {"Nitka", u"ТРУБОПРОВОД"}};

QLineEdit *headingEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // The fixed-pitch design face at a size of its own: whatever "monospace" and the
    // desktop's font size are, the headings keep their columns and fit the window.
    edit->setFont(ui::designFont(QStringLiteral("Courier New"), 9));
    return edit;
}

} // namespace

// Stores the cell in edit without moving the focus. It does nothing when the current cell has no
// open editor. The outcome of the store is not returned: a refusal shows only through the model's
// signal.
void LimitsView::commitOpenEditor()
{
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // The commit must come first, since closing the editor discards the typed text. NoHint keeps
    // the view from opening the next cell or submitting by itself.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

TForm3::TForm3(UiLanguage language, QWidget *parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("Form3"));
    Edit2 = headingEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = headingEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DBGrid1 = new LimitsView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(Edit1->font());
    DBGrid1->verticalHeader()->hide();
    // With every trigger on, merely moving to a cell opens its editor, so a cell is often still in
    // edit when the dialog is left. Button1Click therefore has to commit it.
    DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QVBoxLayout(this);
    // No spacing keeps both heading lines directly on top of the grid; the gap above the button is
    // added by hand below.
    layout->setSpacing(0);
    layout->addWidget(Edit2);
    layout->addWidget(Edit1);
    layout->addWidget(DBGrid1, 1);
    layout->addSpacing(6);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    resize(860, 420);
}

// Defined here and not in the header, because the unique_ptr needs the complete TableModel type to
// destroy it.
TForm3::~TForm3() = default;

void TForm3::setTable(tables::Table granic)
{
    // The view lets go of the previous model before the assignment below destroys it.
    DBGrid1->setModel(nullptr);
    model_ = std::make_unique<tables::TableModel>(std::move(granic));
    tables::TableModel &model = *model_;
    for (const ColumnTitle &title : kTitles) {
        // Titles are matched by field name, so the column order of the table does not matter and a
        // field it lacks is skipped.
        const int column = model.table().fieldIndex(QLatin1String(title.field));
        if (column >= 0)
            model.setHeaderData(column, Qt::Horizontal, QString::fromUtf16(title.title));
    }
    model.setReadOnly(model.table().fieldIndex(u"N_Qor"));
    // Connected to each new model; the connection of an earlier one ended with that model.
    connect(&model, &tables::TableModel::refused, this, &TForm3::tellRefusal);
    DBGrid1->setModel(&model);
    for (int column = 0; column < model.columnCount(); ++column)
        DBGrid1->setColumnHidden(column,
                                 model.table().fields()[column].name.compare(u"N_QorNit", Qt::CaseInsensitive) == 0);
    // Whole flow computer numbers (up to eight digits of a calling-in computer) and names.
    DBGrid1->resizeColumnsToContents();
    // An empty table has no cell to make current. Otherwise editing starts in the first row,
    // second column.
    if (model.rowCount() > 0)
        DBGrid1->setCurrentIndex(model.index(0, 1));
}

void TForm3::showEvent(QShowEvent *event)
{
    setCaptions();
    QDialog::showEvent(event);
}

void TForm3::setCaptions()
{
    setWindowTitle(inLanguage(kCaption, language_));
    Edit2->setText(inLanguage(kQuantities, language_));
    Edit1->setText(inLanguage(kColumns, language_));
    Button1->setText(inLanguage(kExit, language_));
}

void TForm3::Button1Click()
{
    if (model_) {
        // A value refused as the open cell is stored keeps the window too.
        refused_ = false;
        DBGrid1->commitOpenEditor();
        // The flag is tested first, so the row is not posted after its cell was refused. Returning
        // here leaves the model attached and the row in edit.
        if (refused_ || !model_->post())
            return;
        // The view is detached before the model it shows is destroyed.
        DBGrid1->setModel(nullptr);
        model_.reset();
    }
    // Also reached without a table: a dialog that never got one, or already let it go, simply
    // closes.
    accept();
}

// Closing the window is leaving it by "Выход".
void TForm3::reject()
{
    // QDialog sends Escape and the close button here. The base reject is not called, so a refused
    // row blocks these ways out too, and a successful exit ends as accepted.
    Button1Click();
}

void TForm3::tellRefusal(const QString &reason)
{
    // Set before the modal box, so Button1Click finds it once commitOpenEditor returns.
    refused_ = true;
    ui::messageBox(this, reason, windowTitle(), ui::MB_OK | ui::MB_ICONERROR, language_);
}

} // namespace qm::viewer
