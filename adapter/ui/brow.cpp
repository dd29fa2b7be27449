/*
 * Shows the stored flow-bound violations in a grid. The query model reads the table, a proxy over
 * it adds titles and number formats, and the view shows the proxy. One column table drives the
 * SELECT, the titles, the formats and the widths, so they cannot drift apart. The models are made
 * at the first refresh that has a database.
 */
#include "adapter/ui/brow.h"

#include "adapter/declarations/log.h"
#include "adapter/declarations/schemas.h"
#include "adapter/ui/pipelabels.h"
#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"
#include "platform/format/formatfloat.h"
#include "platform/tables/error.h"
#include "platform/tables/querymodel.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qm::adapter::ui {

namespace {

// Numbers under the mask "#.000" (as many decimals as the column has).
QString maskedNumber(double value, int decimals)
{
    // With 3 decimals the mask is "#.000", with 2 it is "#.00".
    return format::formatFloat(QStringLiteral("#.") + QString(decimals, QLatin1Char('0')), value);
}

struct Column {
    const char *field;
    const char16_t *title;
    int decimals;   // -1: not a number with a mask
    int widthChars; // at least this many characters wide
};

// The order here is the order of the selected fields and so the section numbers of the grid. A new
// column needs an entry here and a field of that name in the table.
constexpr Column kColumns[] = {
    {"Dat", u"Дата   Время", -1, 0}, {"Rasx", u"Расход", 3, 0},      {"Perep", u"Перепад", 2, 9},
    {"Davl", u"Давление", 3, 0},     {"Temp", u"Температура", 3, 9}, {"N_QorNit", u"Выч. Тр.", -1, 8},
};

// Titles and display formats of the grid's columns.
class BrowColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(std::size(kColumns)))
            return QString::fromUtf16(kColumns[section].title);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // All columns but the first, the date and time, are aligned to the right.
        if (role == Qt::TextAlignmentRole && index.column() != 0)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        const QVariant value = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole || value.isNull())
            return value;
        // The index stays within the array because the query selects exactly the fields listed
        // there.
        const Column &column = kColumns[index.column()];
        if (value.typeId() == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        if (column.decimals >= 0)
            return maskedNumber(value.toDouble(), column.decimals);
        return value;
    }
};

QString selectSql()
{
    QStringList fields;
    for (const Column &column : kColumns)
        fields.append(QLatin1StringView(column.field));
    return QStringLiteral("SELECT %1 FROM {%2}")
        .arg(fields.join(QLatin1String(", ")), QLatin1StringView(schemas::ContRasx.name));
}

} // namespace

TBrow::TBrow(QWidget *parent) : QWidget(parent), grid_(new QTableView)
{
    setWindowTitle(QString::fromUtf16(text::kBrowCaption));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFont(windowFont());

    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setShowGrid(true);
    grid_->verticalHeader()->setVisible(true);
    // Rows follow the height of the grid's font, plus 6 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);

    auto *exit = new QPushButton(QString::fromUtf16(text::kExit));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(exit, 0, Qt::AlignHCenter);
    resize(560, 320);
    centreOnScreen(this);
}

TBrow::~TBrow() = default;

void TBrow::useWorkDatabase(const tables::Database &work)
{
    work_ = work;
}

void TBrow::showHistory()
{
    // Read before showing, so the window opens with the current rows. If the read fails, the
    // window still opens.
    refresh();
    showNormal();
    raise();
    activateWindow();
    grid_->setFocus();
}

void TBrow::refresh()
{
    // Without a work database there is nothing to query, and the grid stays empty.
    if (!work_)
        return;
    try {
        // If making the query throws, `model_` stays null and the next refresh tries again. Both
        // models are children of the window, which deletes them.
        if (!model_) {
            model_ = new tables::QueryModel(tables::Query(*work_, selectSql()), this);
            auto *columns = new BrowColumns(this);
            columns->setSourceModel(model_);
            grid_->setModel(columns);
        }
        model_->refresh();
    } catch (const tables::Error &error) {
        // The failure is logged and not passed on, since this runs from a button click and an
        // exception must not leave a Qt slot.
        qCWarning(lcAdapter).noquote() << QStringLiteral("cannot show the flow-bound history: %1").arg(error.message());
        return;
    }
    // Columns of a set width in characters still show their whole title.
    const int charWidth = grid_->fontMetrics().averageCharWidth();
    // Widths are set after each read, as they depend on the contents. The set width is only a
    // lower limit: at 7 pixels a character, 9 characters give at least 63, and a wider title or
    // value wins.
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        grid_->resizeColumnToContents(i);
        grid_->setColumnWidth(i, std::max(grid_->columnWidth(i), kColumns[i].widthChars * charWidth));
    }
}

} // namespace qm::adapter::ui
