/*
 * Builds the manual page and turns the operator's choice into one PollRequest for the queues. The
 * tables of request kinds and date fields serve twice: the build functions create the controls
 * from them, and readValues() walks them again to read the same controls by id. The tree is empty
 * until FillComputerTree() runs, after a channel map or a click on a sort order.
 * QueueManualRequest() then takes the current item, reads the controls and queues either one
 * complete request or nothing.
 */
#include "dispatcher/app/manualpage.h"

#include "dispatcher/app/controlid.h"
#include "dispatcher/app/pictures.h"
#include "dispatcher/app/texts.h"
#include "dispatcher/app/treeitems.h"
#include "dispatcher/requestqueuewindow.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace qm::dispatcher::app {

namespace {

// The id names the control and is also the button's id in m_kinds, so checkedId() leads back to
// the row and its letter. Ids and letters must therefore stay unique.
struct RequestKind {
    int id;
    const char16_t *caption;
    char letter;
    bool controller; // in the box of the chromatograph controller
};

// In the order of their index, which picks the letter of "iycsdhauwrkfLAUMHDIQROpKbF".
constexpr std::array<RequestKind, 26> kRequestKinds{{
    {1000, u"Идентификация", 'i', false},
    {1001, u"Системные", 'y', false},
    {1002, u"Мгновенные", 'c', false},
    {1003, u"Статические", 's', false},
    {1004, u"Суточные", 'd', false},
    {1006, u"Оперативные", 'h', false},
    {1007, u"Аварии", 'a', false},
    {1008, u"Вмешательства", 'u', false},
    {1009, u"Атм/Плотн/CO2/N2", 'w', false},
    {1011, u"Часовые (MR)", 'r', false},
    {1012, u"Цикловые (MR)", 'k', false},
    {1010, u"Парам. конф. (MR)", 'f', false},
    {1013, u"Суточные аварийные.", 'L', false},
    {1018, u"Диагностика ", 'A', true},
    {1019, u"Вмешательства ", 'U', true},
    {1015, u"5 мин. мгнов. значения", 'M', true},
    {1016, u"Часовые значения", 'H', true},
    {1017, u"Суточные значения", 'D', true},
    {1014, u"Идентификация", 'I', true},
    {1028, u"Оценка качества калибр.", 'Q', true},
    {1029, u"Скользящие средн. знач.", 'R', true},
    {1030, u"Опер. стат. парам.", 'O', false},
    {1031, u"Месячные данные", 'p', false},
    {1032, u"Циклов. по индексу", 'K', false},
    {1036, u"Архив безопасн.", 'b', false},
    {1040, u"Состав газа", 'F', false},
}};

// Start year, month, day, hour; then the end. The start year holds what the
// request word holds; the end is only checked, it goes into no request.
struct DateField {
    // Both bounds are inclusive, and the initial value has to lie within them, or an untouched
    // page would be refused.
    int id;
    int initial;
    int lowest;
    int highest;
};
// Addressed by index: 0 to 3 are the start and 4 to 7 the end. buildPeriod() derives the grid
// place from it and readValues() the target variable, so rows cannot be reordered alone.
constexpr std::array<DateField, 8> kDateFields{{
    {1020, 2000, 2000, 2031},
    {1021, 1, 1, 12},
    {1022, 1, 1, 31},
    {1023, 0, 0, 23},
    {1024, 2049, 1980, 2049},
    {1025, 12, 1, 12},
    {1026, 31, 1, 31},
    {1027, 23, 0, 23},
}};

// Control ids of the sorting buttons, used as their ids in the button group too.
constexpr int kSortNone = 1039;
constexpr int kSortByNumber = 1037;
constexpr int kSortByName = 1038;

// A calling-in flow computer takes only static parameters and gas-parameter writes.
bool callingInAccepts(char letter)
{
    return letter == 's' || letter == 'w';
}

} // namespace

// Case matters: 'd' gives 1004 and 'D' gives 1017. A letter outside the table gives no value.
std::optional<int> requestKindControl(char letter)
{
    for (const RequestKind &kind : kRequestKinds) {
        if (kind.letter == letter)
            return kind.id;
    }
    return std::nullopt;
}

ManualPollPage::ManualPollPage(ombrel::Ombrel ini, RequestQueueWindow &queues, QWidget *parent)
    : QWidget(parent), m_ini(std::move(ini)), m_queues(queues)
{
    m_tree = withId(new QTreeWidget, 1005);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(16, 16));
    // The signal's item and column are dropped; the slot works on the tree's current item, which
    // the double-click has just set.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &ManualPollPage::QueueManualRequest);

    auto *right = new QVBoxLayout;
    right->addWidget(buildRequestKinds());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildPeriod());
    bottom->addWidget(buildSorting());
    right->addLayout(bottom);
    right->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(right);
}

QWidget *ManualPollPage::buildRequestKinds()
{
    auto *computers = new QGroupBox(text::kComputerKinds.toString());
    auto *controller = new QGroupBox(text::kControllerKinds.toString());
    auto *computerGrid = new QGridLayout(computers);
    auto *controllerGrid = new QGridLayout(controller);
    for (auto *grid : {computerGrid, controllerGrid})
        grid->setVerticalSpacing(1);
    // One group spans both boxes, so picking a controller kind clears a computer kind. Without it
    // the buttons would be exclusive only within their own box.
    m_kinds = new QButtonGroup(this);
    int computerCount = 0;
    int controllerCount = 0;
    for (const RequestKind &kind : kRequestKinds) {
        auto *button = withId(new QRadioButton(QString::fromUtf16(kind.caption)), kind.id);
        m_kinds->addButton(button, kind.id);
        // A reference, so the increment at the end of the loop advances the counter of the chosen
        // box.
        int &count = kind.controller ? controllerCount : computerCount;
        // Each box fills downwards, then to the right. The tenth computer kind, 'r', has count 9
        // and lands in row 0, column 1; the fifth controller kind, 'D', has count 4 and lands
        // there in its own grid. The 18 and 8 kinds fill two columns each.
        const int rows = kind.controller ? 4 : 9;
        (kind.controller ? controllerGrid : computerGrid)->addWidget(button, count % rows, count / rows);
        ++count;
    }
    // One kind is checked from the start, so readValues() finds a letter even if the operator
    // picks none.
    m_kinds->button(kRequestKinds.front().id)->setChecked(true);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(computers);
    layout->addWidget(controller);
    return column;
}

QWidget *ManualPollPage::buildPeriod()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_toDatabase = withId(new QCheckBox(text::kWriteToDatabase.toString()), 1050);
    grid->addWidget(m_toDatabase, 0, 0, 1, 5);
    const QStringView columns[] = {text::kYear, text::kMonth, text::kDay, text::kHour};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(columns[c].toString()), 1, c + 1, Qt::AlignCenter);
    const QStringView rowCaptions[] = {text::kPollBegin, text::kPollEnd};
    for (std::size_t f = 0; f < kDateFields.size(); ++f) {
        const DateField &field = kDateFields[f];
        // Row 0 is the start and row 1 the end. Index 5, the end month, gives row 1 and column 1,
        // and goes to grid row 3, column 2, past the check box, the headings and the caption
        // column.
        const int row = static_cast<int>(f / 4);
        const int column = static_cast<int>(f % 4);
        auto *e = withId(new QLineEdit(QString::number(field.initial)), field.id);
        e->setFixedWidth(column == 0 ? 48 : 32);
        grid->addWidget(e, 2 + row, 1 + column);
        // Only the year, first in its row, adds the row's caption.
        if (column != 0)
            continue;
        auto *label = new QLabel(rowCaptions[row].toString());
        label->setBuddy(e);
        grid->addWidget(label, 2 + row, 0);
    }
    return box;
}

QWidget *ManualPollPage::buildSorting()
{
    auto *box = new QGroupBox(text::kSorting.toString());
    auto *layout = new QVBoxLayout(box);
    auto *sorting = new QButtonGroup(this);
    for (const auto &[id, caption] :
         {std::pair{kSortNone, text::kSortNone}, std::pair{kSortByNumber, text::kSortByNumber},
          std::pair{kSortByName, text::kSortByName}}) {
        auto *button = withId(new QRadioButton(caption.toString()), id);
        sorting->addButton(button, id);
        layout->addWidget(button);
    }
    // Matches the initial m_order. idClicked comes only from a user's click, so this does not fill
    // the tree.
    sorting->button(kSortNone)->setChecked(true);
    connect(sorting, &QButtonGroup::idClicked, this, [this](int id) {
        m_order = id == kSortByNumber ? SortOrder::ByNumber : id == kSortByName ? SortOrder::ByName : SortOrder::None;
        FillComputerTree();
    });
    return box;
}

QLineEdit *ManualPollPage::edit(int id) const
{
    // Relies on withId() having named the edit by the same id. An id without an edit gives
    // nullptr, which readField() does not expect, so ids should come from kDateFields.
    return findChild<QLineEdit *>(controlName(id));
}

void ManualPollPage::FillComputerTree()
{
    // Computer and run of an item; run 0 for a computer item, computer 0 for the root.
    const auto placeOf = [](const QTreeWidgetItem *item) {
        return std::pair{item->data(0, roles::Number).toInt(), item->data(0, roles::Run).toInt()};
    };
    // The computer number is enough here, because run items have no children to open.
    QSet<int> open;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded())
            open.insert(placeOf(*it).first);
    }
    // Kept as numbers and not as a pointer, because clear() deletes the items.
    const std::optional<std::pair<int, int>> picked =
        m_tree->currentItem() ? std::optional(placeOf(m_tree->currentItem())) : std::nullopt;
    // Brings back the open state and the pick for a new item with the same numbers. A picked root,
    // computer 0, is not picked again, and a computer no longer listed simply loses its state.
    const auto keep = [&](QTreeWidgetItem *item) {
        item->setExpanded(open.contains(placeOf(item).first));
        if (picked && placeOf(item) == *picked && picked->first != 0)
            m_tree->setCurrentItem(item);
    };

    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, {text::kComputersRoot.toString()});
    root->setIcon(0, pictures::treeImage(TreeImage::Root));
    // List, texts and run counts all come from this one snapshot, so a fill does not mix two
    // states of the settings.
    const ombrel::Ombrel ini = m_ini.snapshot();
    for (const int number : listedComputers(ini, m_order)) {
        const std::optional<ComputerItem> computer = computerItem(ini, number);
        // A listed number without an item is left out of the tree.
        if (!computer)
            continue;
        auto *item = new QTreeWidgetItem(root, {computer->text});
        item->setIcon(0, pictures::treeImage(computer->image));
        item->setData(0, roles::Number, number);
        // Runs count from 1, since run 0 marks a computer item. With nrun 0 the computer appears
        // without runs, and nothing can be queued for it.
        const int runs = ini.qor(number).read(ombrel::qor::nrun);
        for (int run = 1; run <= runs; ++run) {
            auto *runItem = new QTreeWidgetItem(item, {runItemText(ini, number, run)});
            runItem->setIcon(0, pictures::treeImage(TreeImage::Run));
            runItem->setData(0, roles::Number, number);
            runItem->setData(0, roles::Run, run);
            keep(runItem);
        }
        // Called after the runs are added, so the computer's saved open state is set last.
        keep(item);
    }
    root->setExpanded(true);
}

void ManualPollPage::QueueManualRequest()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // No current item, the root and a computer item all end here, before any field is checked or
    // box shown.
    if (!item || item->data(0, roles::Run).toInt() == 0)
        return;
    // Read before the calling-in check, so a wrong date is reported even for a kind that check
    // would then turn away.
    const std::optional<Values> values = readValues();
    if (!values)
        return;
    const int number = item->data(0, roles::Number).toInt();
    // Read from m_ini at this moment, not from the snapshot of the last fill. With IPServ nonzero,
    // 'd' ends here without a message, while 's' is queued.
    if (m_ini.qor(number).read(ombrel::qor::IPServ) != 0 && !callingInAccepts(values->letter))
        return;
    m_queues.EnqueueRequest(true, PollRequest{static_cast<std::uint32_t>(number), item->data(0, roles::Run).toInt(),
                                              values->letter, values->writeToDatabase, values->year, values->month,
                                              values->day, values->hour});
}

std::optional<ManualPollPage::Values> ManualPollPage::readValues()
{
    Values values;
    for (const RequestKind &kind : kRequestKinds) {
        if (kind.id == m_kinds->checkedId())
            values.letter = kind.letter;
    }
    values.writeToDatabase = m_toDatabase->isChecked();
    // Targets for the first four rows of kDateFields, in the same order.
    int *const start[] = {&values.year, &values.month, &values.day, &values.hour};
    for (std::size_t f = 0; f < kDateFields.size(); ++f) {
        const DateField &field = kDateFields[f];
        // Stops at the first bad field, so the operator gets one box at a time: a start month of
        // 13 is reported and the fields after it are not looked at.
        const std::optional<int> value = readField(field.id, field.lowest, field.highest);
        if (!value)
            return std::nullopt;
        // Indexes 4 to 7 have passed their range check by now and are then dropped.
        if (f < std::size(start))
            *start[f] = *value;
    }
    return values;
}

std::optional<int> ManualPollPage::readField(int id, int lowest, int highest)
{
    QLineEdit *field = edit(id);
    bool isNumber = false;
    // Blanks around the number are allowed: " 7 " reads as 7. Letters, an empty edit or a number
    // too large for an int leave isNumber false.
    const int value = field->text().trimmed().toInt(&isNumber);
    if (isNumber && value >= lowest && value <= highest)
        return value;
    // For a month, "13" gets the range message with 1 and 12, while "abc" gets the one asking for
    // an integer.
    const QString message =
        isNumber ? text::kIntegerRange.toString().arg(lowest).arg(highest) : text::kIntegerExpected.toString();
    ui::messageBox(this, message, text::kProgramName.toString(), ui::MB_OK | ui::MB_ICONWARNING);
    // The wrong text is selected, so the operator can type over it at once.
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

} // namespace qm::dispatcher::app
