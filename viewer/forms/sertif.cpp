/*
 * Runs the modal dialog in which a month's gas certificate is filled in. connectServices must come
 * first; runFor then sets the month in the shared state, and showing the dialog sets the captions,
 * opens the work table in the grid and reads the pipe list and the saved names. Leaving the pipe
 * box with a pipe number in it loads that pipe's daily volumes into the grid. Button1 stores the
 * names in the state and the settings file. Every way of closing passes through done(), which
 * saves open edits and releases the table.
 */
#include "viewer/forms/sertif.h"

#include "common/config/tarvenix.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/log.h"
#include "viewer/core/pipelist.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/certificate.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm::viewer {

namespace certificate {

// Column numbers here are certificate columns, not table fields. Column 0 is the day and prints as
// a whole number. The others print nothing where isBlank says so, else one decimal in columns 13
// and 14, two in 15 to 17 and four elsewhere: 8 shows as 8.0 in column 13 and as 8.0000 in column
// 1.
QString gridText(int column, const QVariant &value)
{
    if (column == 0)
        return value.isNull() ? QString() : QString::number(value.toInt());
    if (isBlank(value, 0.00001))
        return {};
    const char *format = column == 13 || column == 14 ? "%.1f" : column >= 15 && column <= 17 ? "%.2f" : "%.4f";
    return format::asprintf(format, value.toDouble());
}

// Black marks the columns the user fills in and grey the remaining ones, apart from the day.
QColor gridColour(int column)
{
    if (column == 0)
        return QColor(0xFF, 0x00, 0xFF); // fuchsia
    return isEntered(column) ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
}

// Sums Rasx by day of the month, so several records of one day add up: 1200 and 300 on the 5th
// give 1500, or 1.5 with inM3. Records of another month and those with a null Rasx are skipped,
// and a day without usable records gets no entry at all, rather than a zero.
std::map<int, double> dailyVolumes(tables::Table &sgraf, QDate month, bool inM3)
{
    std::map<int, double> volumes;
    for (bool more = sgraf.first(); more; more = sgraf.next()) {
        const QDate day = std::as_const(sgraf).field("Dat").asDateTime().date();
        const tables::ConstField rasx = std::as_const(sgraf).field("Rasx");
        if (rasx.isNull() || day.year() != month.year() || day.month() != month.month())
            continue;
        volumes[day.day()] += rasx.asDouble();
    }
    if (inM3)
        for (auto &[day, volume] : volumes)
            volume /= 1000;
    return volumes;
}

} // namespace certificate

namespace {

// Least widths in pixels for the day, for columns 1 to 12 and for the columns from 13 on;
// columnWidth widens them where needed.
constexpr int kDayWidth = 20, kComputedWidth = 38, kEnteredWidth = 45;

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Up to 12 significant digits, so the editor offers the stored value rather than the rounded one
// in the grid, yet without binary noise: 0.1 + 0.2 shows as 0.3. QString::number writes a dot
// whatever the locale, hence the replacement.
QString editedText(double value)
{
    return QString::number(value, 'g', 12).replace(QLatin1Char('.'), format::decimalSeparator());
}

} // namespace

// CertificateCellDelegate ---------------------------------------------------------

CertificateCellDelegate::CertificateCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Translates a table field into a certificate column through the map that openGrid supplies. Gives
// -1 for a field that isn't on the certificate, for a field beyond the map and for an invalid
// index, whose column of -1 turns into a huge unsigned number.
int CertificateCellDelegate::certificateColumn(const QModelIndex &index) const
{
    const auto column = std::size_t(index.column());
    return column < columns_.size() ? columns_[column] : -1;
}

// Starts from the standard style and replaces text, colours and alignment for certificate columns;
// other fields keep the standard look.
QStyleOptionViewItem CertificateCellDelegate::cellStyle(const QStyleOptionViewItem &option,
                                                        const QModelIndex &index) const
{
    QStyleOptionViewItem style = option;
    initStyleOption(&style, index);
    const int column = certificateColumn(index);
    if (column < 0)
        return style;
    style.text = certificate::gridText(column, index.data(Qt::EditRole));
    style.palette.setColor(QPalette::Text, certificate::gridColour(column));
    // The same colour as for unselected text, so a selected cell still shows whether its column is
    // entered or not.
    style.palette.setColor(QPalette::HighlightedText, certificate::gridColour(column));
    style.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return style;
}

void CertificateCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem style = cellStyle(option, index);
    // Taking the text out of the style makes drawControl paint just the background and selection.
    // The text is then drawn below with its own colour and indent, independent of how the platform
    // style treats selected cells.
    const QString text = std::exchange(style.text, QString());
    const QWidget *widget = style.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &style, painter, widget);
    painter->save();
    painter->setFont(style.font);
    painter->setPen(style.palette.color(QPalette::Text));
    painter->drawText(style.rect.adjusted(4, 0, 0, 0), int(style.displayAlignment), text);
    painter->restore();
}

QWidget *CertificateCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void CertificateCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    const QVariant value = index.data(Qt::EditRole);
    // A null value opens as an empty editor, and setModelData turns an empty editor back into
    // null, so a blank cell stays blank.
    edit->setText(value.isNull() ? QString() : editedText(value.toDouble()));
}

// Writes the typed number to the model. An empty text clears the cell to null, and a text that
// isn't a number leaves the old value in place without a message.
void CertificateCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    QString typed = edit->text().trimmed();
    if (typed.isEmpty()) {
        model->setData(index, QVariant());
        return;
    }
    typed.replace(format::decimalSeparator(), QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    typed.replace(QChar(0x2212), QLatin1Char('-'));
    bool number = false;
    const double value = typed.toDouble(&number);
    if (number)
        model->setData(index, value);
}

// CertificateGrid ---------------------------------------------------------------

CertificateGrid::CertificateGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    // Listens to the whole application, since the focus may go from the open editor or another
    // child of the grid, which a focus event of the grid itself wouldn't report.
    connect(qApp, &QApplication::focusChanged, this, &CertificateGrid::focusMoved);
}

// Keeps the typed pointer beside the view's own, as appending and dropping rows aren't part of the
// general model interface. The grid doesn't own the model: whoever does must pass null here before
// destroying it.
void CertificateGrid::setTableModel(tables::TableModel *model)
{
    model_ = model;
    setModel(model);
}

// Writes an open editor's value to the model and closes the editor; does nothing when no cell is
// being edited.
void CertificateGrid::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open editor is the visible one; closed ones wait for their deletion.
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (editor->isVisible()) {
            // The data must be committed before closing, as closing with NoHint doesn't save it.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void CertificateGrid::appendRow()
{
    // The column is noted first, so the cursor lands in the same column of the new row. The open
    // edit is committed next, while its own row is still the current one.
    const int column = currentIndex().column();
    commitEdit();
    const int row = model_->appendRow();
    // A negative row means that nothing was appended, and the cursor then stays where it is.
    if (row >= 0)
        setCurrentIndex(model_->index(row, column));
}

void CertificateGrid::deleteRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    if (ui::messageBox(this, QStringLiteral("Удалить запись?"), window()->windowTitle(),
                       ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK)
        return;
    // Closes the editor before its row goes away.
    commitEdit();
    model_->removeRow(current.row());
}

void CertificateGrid::keyPressEvent(QKeyEvent *event)
{
    if (model_) {
        // With no rows and no current cell both sides are -1, so the down key also creates the
        // first row of an empty table.
        const bool lastRow = currentIndex().row() == model_->rowCount() - 1;
        if (event->key() == Qt::Key_Insert || (event->key() == Qt::Key_Down && lastRow)) {
            appendRow();
            return;
        }
        // Delete needs Ctrl to remove a row; the key alone goes on to the table view.
        if (event->key() == Qt::Key_Delete && event->modifiers().testFlag(Qt::ControlModifier)) {
            deleteRow();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// When the focus leaves the grid, asks the model to drop an appended row that nobody filled in.
// Moves between the grid and its editors count as staying inside. A null target, as when the
// application loses the focus, counts as leaving.
void CertificateGrid::focusMoved(QWidget *from, QWidget *to)
{
    const auto inGrid = [this](QWidget *widget) { return widget && (widget == this || isAncestorOf(widget)); };
    if (model_ && inGrid(from) && !inGrid(to))
        model_->dropUntouchedAppend();
}

// TSertif ------------------------------------------------------------------------

TSertif::TSertif(ViewerState &state, QWidget *owner) : QDialog(owner), state_(state)
{
    setObjectName(QStringLiteral("TSertif"));
    setWindowTitle(QStringLiteral("Сертификат"));
    setModal(true);
    build();
}

TSertif::~TSertif()
{
    // The grid is a child widget, destroyed by the base class after the member model_ is gone.
    // Detaching here keeps the view from holding a dead model in between.
    DBGrid1->setTableModel(nullptr);
}

// Registers the label under its name, by which setCaptions and placeBlocks find it. They use at(),
// which throws for a name that wasn't created here.
QLabel *TSertif::labelNamed(const char *name)
{
    QLabel *label = named(new QLabel(this), name);
    labels_[QLatin1String(name)] = label;
    return label;
}

// Creates the widgets once, largely without texts: setCaptions supplies those at each showing. The
// object names matter, because the labels and buttons are looked up by them later.
void TSertif::build()
{
    const auto lineEdit = [this](const char *name) { return named(new QLineEdit(this), name); };
    ePered = lineEdit("ePered");
    ePrin = lineEdit("ePrin");
    eKerivn1 = lineEdit("eKerivn1");
    eKerivn2 = lineEdit("eKerivn2");
    eFamily1 = lineEdit("eFamily1");
    eFamily2 = lineEdit("eFamily2");
    eDat1 = lineEdit("eDat1");
    eDat2 = lineEdit("eDat2");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    // The filter lets eventFilter notice when the user leaves the box.
    ComboBox1->installEventFilter(this);
    DBGrid1 = named(new CertificateGrid(this), "DBGrid1");
    delegate_ = new CertificateCellDelegate(DBGrid1);
    DBGrid1->setItemDelegate(delegate_);
    const QFont small = ui::designFont(QStringLiteral("Arial"), 7);
    DBGrid1->setFont(small);
    DBGrid1->horizontalHeader()->setFont(small);
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 4);

    QLabel *title = labelNamed("Title");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    auto *header = new QGridLayout;
    const std::pair<const char *, QWidget *> lines[] = {{"Sent", ePered}, {"Received", ePrin}, {"Pipeline", ComboBox1}};
    for (int row = 0; row < 3; ++row) {
        header->addWidget(labelNamed(lines[row].first), row, 0);
        header->addWidget(lines[row].second, row, 1);
    }
    header->addWidget(labelNamed("Period"), 3, 0, 1, 2);

    // The headings over column blocks sit over their columns once the grid is sized.
    blocks_ = new QWidget(this);
    for (const char *name : {"Composition", "Reference"}) {
        QLabel *block = labelNamed(name);
        // The two headings move from the dialog to the strip above the grid, so placeBlocks can
        // give their positions in the strip's own coordinates. The strip has no layout, which
        // would override them.
        block->setParent(blocks_);
        block->setAlignment(Qt::AlignCenter);
    }
    blocks_->setFixedHeight(labels_.at(QStringLiteral("Composition"))->sizeHint().height());

    auto *signatories = new QGridLayout;
    // One signatory takes two grid rows, the fields above and their captions below, so the second
    // one starts at row 2.
    const auto signatory = [&](int row, const char *head, const char *unit, QLineEdit *name, QLineEdit *surname,
                               QLineEdit *date, const char *surnameCaption, const char *dateCaption) {
        signatories->addWidget(labelNamed(head), row, 0);
        signatories->addWidget(name, row, 1);
        signatories->addWidget(surname, row, 2);
        signatories->addWidget(date, row, 3);
        signatories->addWidget(labelNamed(unit), row + 1, 1);
        QLabel *under = labelNamed(surnameCaption);
        under->setAlignment(Qt::AlignCenter);
        signatories->addWidget(under, row + 1, 2);
        QLabel *dated = labelNamed(dateCaption);
        dated->setAlignment(Qt::AlignCenter);
        dated->setText(QStringLiteral("Дата"));
        signatories->addWidget(dated, row + 1, 3);
    };
    signatory(0, "Head1", "Unit1", eKerivn1, eFamily1, eDat1, "Surname1", "Date1");
    signatory(2, "Head2", "Unit2", eKerivn2, eFamily2, eDat2, "Surname2", "Date2");
    signatories->setColumnStretch(1, 3);
    signatories->setColumnStretch(2, 1);

    auto *accept = named(new QPushButton(this), "Button1");
    auto *cancel = named(new QPushButton(this), "Button2");
    connect(accept, &QPushButton::clicked, this, &TSertif::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(header);
    layout->addWidget(blocks_);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(signatories);
    layout->addLayout(buttons);
    resize(width(), 640);
}

// Must be called before the dialog is shown, since openGrid uses the work tables without a check.
// The search and fillDays services may be left empty: then the pipe list stays empty or no volumes
// are loaded.
void TSertif::connectServices(Services services)
{
    services_ = std::move(services);
}

bool TSertif::runFor(QDate month)
{
    // Any day of the month will do: 17 March gives a period from 1 March 00:00 to 1 April 00:00.
    // It has to be set before exec(), because showing the dialog reads the period from the state.
    state_.view.PeriodStart = QDateTime(QDate(month.year(), month.month(), 1), QTime(0, 0));
    state_.view.PeriodEnd = state_.view.PeriodStart.addMonths(1);
    return exec() == QDialog::Accepted;
}

void TSertif::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Filling the form again then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormActivate();
    QDialog::showEvent(event);
}

// Runs at each showing, so the dialog object can be used again for another month or language. The
// month is taken first, as ComboBox1Change later filters the volumes by it.
void TSertif::FormActivate()
{
    month_ = state_.view.PeriodStart.date();
    setCaptions();
    openGrid();
    readPipeList();
    readKeys();
}

void TSertif::setCaptions()
{
    using namespace certificate;
    const Captions c = captionsOf(state_, Medium::Dialog);
    const std::pair<const char *, QString> texts[] = {
        {"Title", c.title},      {"Sent", c.sent},           {"Received", c.received},
        {"Pipeline", c.pipeline}, {"Period", periodText(state_)}, {"Head1", c.head1},
        {"Unit1", c.unit1},      {"Head2", c.head2},         {"Unit2", c.unit2},
        {"Surname1", c.surname}, {"Surname2", c.surname},
        {"Composition", headingsOf(state_, Medium::Dialog).composition},
        {"Reference", headingsOf(state_, Medium::Dialog).reference},
    };
    for (const auto &[name, text] : texts)
        labels_.at(QLatin1String(name))->setText(text);
    findChild<QPushButton *>(QStringLiteral("Button1"))->setText(state_.texts.TxtAccept);
    findChild<QPushButton *>(QStringLiteral("Button2"))->setText(state_.texts.TxtCancel);
}

// Opens the certificate work table and arranges its fields as certificate columns. If the table
// can't be opened, the dialog still appears with an empty grid, and model_ stays null, which the
// methods using it have to allow for.
void TSertif::openGrid()
{
    using namespace certificate;
    // The view must let go of the old model before reset() destroys it.
    DBGrid1->setTableModel(nullptr);
    model_.reset();
    try {
        model_ = std::make_unique<tables::TableModel>(
            services_.work.open(QLatin1String(workTableSchema('D')->names.front())));
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "certificate table not opened:" << error.message();
        return;
    }
    const Headings headings = headingsOf(state_, Medium::Dialog);
    // Indexed by table field and holding the certificate column, with -1 for fields not on the
    // certificate. If field 5 holds the day, columns[5] becomes 0.
    std::vector<int> columns(std::size_t(model_->columnCount()), -1);
    // Everything is locked first, so fields outside the certificate stay read-only; the loop below
    // opens the entered columns except the day.
    for (int column = 0; column < model_->columnCount(); ++column)
        model_->setReadOnly(column);
    DBGrid1->setTableModel(model_.get());
    QHeaderView *header = DBGrid1->horizontalHeader();
    for (int column = 0; column < kColumnCount; ++column) {
        const int field = model_->table().fieldIndex(QLatin1String(kFields[std::size_t(column)]));
        columns[std::size_t(field)] = column;
        model_->setReadOnly(field, !isEntered(column) || column == 0);
        model_->setHeaderData(field, Qt::Horizontal, headings.columns[std::size_t(column)].join(u'\n'));
        // Columns are placed in ascending order, so those to the left are already final.
        // moveSection takes visual positions, which is why the field's present place is looked up
        // each time.
        header->moveSection(header->visualIndex(field), column);
        header->resizeSection(field, columnWidth(column, headings.columns[std::size_t(column)]));
    }
    for (int field = 0; field < model_->columnCount(); ++field)
        DBGrid1->setColumnHidden(field, columns[std::size_t(field)] < 0);
    // Comes after the hiding loop, because the map is moved away here.
    delegate_->setColumnMap(std::move(columns));
    // Needs the final order, widths and hidden columns, as the block headings are placed by
    // section positions.
    placeBlocks();
}

// The designed width, or what the column's heading and values need in the grid's font.
int TSertif::columnWidth(int column, const QStringList &heading) const
{
    const QFontMetrics metrics(DBGrid1->font());
    int width = column == 0 ? kDayWidth : column <= 12 ? kComputedWidth : kEnteredWidth;
    for (const QString &line : heading)
        width = std::max(width, metrics.horizontalAdvance(line) + 6);
    if (column > 0)
        width = std::max(width, metrics.horizontalAdvance(QStringLiteral("00.0000")) + 8);
    return width;
}

void TSertif::placeBlocks()
{
    const QHeaderView *header = DBGrid1->horizontalHeader();
    // Left edge of a certificate column within the grid widget. The vertical header is hidden, so
    // the frame is the only offset.
    const auto edge = [&](int column) {
        const int field = model_->table().fieldIndex(QLatin1String(certificate::kFields[std::size_t(column)]));
        return DBGrid1->frameWidth() + header->sectionPosition(field);
    };
    const auto place = [&](const char *name, int first, int last) {
        const int left = edge(first);
        // A block ends where the column after its last one begins: the composition heading spans
        // columns 1 to 10 and stops at the left edge of column 11.
        const int right = last + 1 < certificate::kColumnCount ? edge(last + 1) : header->length();
        labels_.at(QLatin1String(name))->setGeometry(left, 0, right - left, blocks_->height());
    };
    place("Composition", 1, 10);
    place("Reference", 12, 14);
    // Wide enough for all columns plus a vertical scroll bar. The block headings don't follow
    // horizontal scrolling, so they stay in line only while the grid needs none.
    DBGrid1->setMinimumWidth(header->length() + 2 * DBGrid1->frameWidth() +
                             DBGrid1->verticalScrollBar()->sizeHint().width());
}

// Lists the pipes as key, space and name, for instance 123 North; ComboBox1Change reads the key
// back from in front of the first space. A failed read is logged and keeps the entries added so
// far.
void TSertif::readPipeList()
{
    ComboBox1->clear();
    if (services_.search) {
        try {
            tables::Query pipes = services_.search->SQLSearch(
                services_.search->live(QStringLiteral("ident")),
                SqlFilter().where(QStringLiteral("TypeTV"), Comparison::NotEqual, 4));
            const int nitka = pipes.columnIndex(u"Nitka");
            for (bool more = pipes.first(); more; more = pipes.next()) {
                // Stays unset when the table has no such column or the value is null, and
                // identPipeKey then works from N_QorNit alone.
                std::optional<int> run;
                if (nitka >= 0 && !pipes.field(nitka).isNull())
                    run = pipes.field(nitka).asInt();
                ComboBox1->addItem(QString::number(identPipeKey(pipes.field("N_QorNit").asInt(), run)) + u' ' +
                                   pipes.field("NameNit").asString());
            }
        } catch (const tables::Error &error) {
            qCWarning(lcViewer).noquote() << "certificate pipe list not read:" << error.message();
        }
    }
    // Adding the first item selects it, so the text is cleared to make the user choose a pipe.
    ComboBox1->setEditText({});
}

// Reads the same six keys that Button1Click writes. The two date fields aren't stored and so
// aren't touched here.
void TSertif::readKeys()
{
    const tarvenix::Tarvenix ini(services_.iniPath);
    ePered->setText(ini.read(tarvenix::sertif::pered));
    ePrin->setText(ini.read(tarvenix::sertif::prin));
    eKerivn1->setText(ini.read(tarvenix::sertif::kerivn1));
    eKerivn2->setText(ini.read(tarvenix::sertif::kerivn2));
    eFamily1->setText(ini.read(tarvenix::sertif::fam1));
    eFamily2->setText(ini.read(tarvenix::sertif::fam2));
}

bool TSertif::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the drop-down list also takes the focus away, but the choice isn't finished then, so
    // that reason is ignored. The event is passed on in either case.
    if (watched == ComboBox1 && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        ComboBox1Change();
    return QDialog::eventFilter(watched, event);
}

// Loads the daily volumes of the pipe whose number starts the text. Does nothing without a number,
// an open table or the fillDays service. The text isn't compared with the earlier one, so leaving
// the box again loads the volumes again.
void TSertif::ComboBox1Change()
{
    bool isNumber = false;
    const int pipeKey = ComboBox1->currentText().section(u' ', 0, 0).toInt(&isNumber);
    if (!isNumber || !model_ || !services_.fillDays)
        return;
    // Raised before fillDays so that it is set while the service runs; Button1Click and done()
    // lower it.
    state_.reports.CertificateFill = true;
    services_.fillDays(pipeKey);
    try {
        // Opened after fillDays has returned, since the volumes are read from this work table.
        tables::Table sgraf = services_.work.open(QLatin1String(workTableSchema('g')->names.front()));
        setVolumes(certificate::dailyVolumes(sgraf, month_, state_.settings.ShowInM3));
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "daily volumes of pipe" << pipeKey << "not read:" << error.message();
    }
}

// Matches rows by the day number in Dat. Days without a volume keep the value they have, and a
// null Dat reads as 0, which is no day of a month.
void TSertif::setVolumes(const std::map<int, double> &volumes)
{
    const int dat = model_->table().fieldIndex(u"Dat");
    const int volume = model_->table().fieldIndex(u"PV26");
    for (int row = 0; row < model_->rowCount(); ++row) {
        const auto day = volumes.find(model_->data(model_->index(row, dat)).toInt());
        if (day != volumes.end())
            model_->setData(model_->index(row, volume), day->second);
    }
    model_->post();
}

// Passes the entered names to the report through the state and saves six of them for the next
// time; the pipe and the two dates go to the state alone. A failed write is logged and doesn't
// stop the dialog from being accepted.
void TSertif::Button1Click()
{
    state_.reports.CertificateFill = false;
    // The values are assigned by position, so their order must follow the fields of the
    // Certificate structure.
    state_.reports.Certificate = {ePered->text(),    ePrin->text(),     ComboBox1->currentText(),
                                  eKerivn1->text(),  eKerivn2->text(),  eFamily1->text(),
                                  eFamily2->text(),  eDat1->text(),     eDat2->text()};
    tarvenix::Batch keys;
    keys.write(tarvenix::sertif::pered, ePered->text());
    keys.write(tarvenix::sertif::prin, ePrin->text());
    keys.write(tarvenix::sertif::kerivn1, eKerivn1->text());
    keys.write(tarvenix::sertif::kerivn2, eKerivn2->text());
    keys.write(tarvenix::sertif::fam1, eFamily1->text());
    keys.write(tarvenix::sertif::fam2, eFamily2->text());
    if (!tarvenix::Tarvenix(services_.iniPath).apply(keys))
        qCWarning(lcViewer).noquote() << "certificate settings not written to" << services_.iniPath;
    // Leads to done(), which saves the grid's edits.
    accept();
}

// Both buttons, Escape and closing the window end up here. The order matters: the open editor is
// committed into the model, the model posts its row, the view lets go of it, and just then is it
// destroyed.
void TSertif::done(int result)
{
    // Open edits are kept whichever button closes the dialog.
    DBGrid1->commitEdit();
    // Null when the table could not be opened.
    if (model_)
        model_->post();
    DBGrid1->setTableModel(nullptr);
    model_.reset();
    state_.reports.CertificateFill = false;
    QDialog::done(result);
}

} // namespace qm::viewer
