/*
 * Builds the table of last poll times and keeps it sorted. refresh() walks the addresses, and
 * appendRuns() joins the computers configured at an address with the slots of its three runs and
 * turns them into display texts. sortBy() then orders the rows by the byte keys from sortKey() and
 * leaves the column's direction flipped for the next click, which is why refresh() flips it back
 * beforehand. The page functions at the end count pages from 1 and rows from 0.
 */
#include "pollhistory/historylist.h"

#include "common/timecodes.h"
#include "platform/codepage/codepage.h"
#include "pollhistory/texts.h"

#include <algorithm>

namespace qm::pollhistory {

namespace key = ombrel::qor;

namespace {

// The name a flow computer's section reads as when it is missing or has no name.
constexpr QStringView kAbsentName = u"$ERR$";
constexpr int kNodes = 8;

// The rearranged time sorts in byte order: years 00..49 get a first byte above
// any digit.
QByteArray timeSortKey(const QByteArray &text)
{
    if (text.size() < 8)
        return text;
    // "05.03.24  14:30" becomes "24.03.05  14:30". Its first byte '2' (50) is then raised to 147,
    // so 2024 sorts after a key of 1998, whose '9' is only 57.
    QByteArray key = text.mid(6, 2) + text.mid(2, 4) + text.mid(0, 2) + text.mid(8);
    if (key[0] < '5')
        key[0] = static_cast<char>(key[0] + 97);
    return key;
}

QString numberLabel(int number)
{
    return QString::asprintf("%.3d", number);
}

// The run's name; for a shared address the distinct names of all its computers.
QString runName(const ombrel::Ombrel &ini, const std::vector<int> &computers, int run)
{
    QStringList names;
    for (int number : computers) {
        const QString name = ini.qor(number).read(key::run, run);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

SlotTexts formatHistorySlot(const PollHistorySlot &slot)
{
    // Without a time the mark is left out as well, so a failed attempt alone gives two empty
    // texts.
    if (!slot.hasTime())
        return {};
    const auto time = HistoryTime::decode(slot.time);
    if (!time)
        return {}; // a damaged stamp: no time to show
    const QDate date = time->date();
    return {QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d", date.day(), date.month(), date.year() % 100,
                              time->time().hour(), time->time().minute()),
            slot.lastAttemptSucceeded() ? QString() : text::kFailedMark.toString()};
}

RunSlots readRunSlots(const HistoryFile &file, int address, int run)
{
    RunSlots kinds;
    for (std::size_t i = 0; i < kShownKinds.size(); ++i) {
        const auto index = PollHistoryMap::slotIndex(address, run, kShownKinds[i].letter, kShownKinds[i].deviceWrite);
        kinds[i] = index ? file.slot(*index) : PollHistorySlot{};
    }
    return kinds;
}

std::vector<int> computersAtAddress(const ombrel::Ombrel &ini, int address)
{
    std::vector<int> numbers;
    for (int node = 0; node < kNodes; ++node) {
        // Node 3 at address 17 is computer 3017; node 0 gives the bare address.
        const int number = node * 1000 + address;
        const auto section = ini.qor(number);
        if (section.read(key::name) == kAbsentName)
            continue;
        // Node 0 is exempt from this test, because its number is the address itself.
        if (node > 0 && section.read(key::IPServ) != 0)
            continue; // filed under its whole serial number, which has no place in the file
        numbers.push_back(number);
    }
    return numbers;
}

QByteArray sortKey(const HistoryRow &row, int column)
{
    // Padding to four digits makes byte order follow the number: "0254" comes before "1005", where
    // a bare "254" would come after it.
    if (column == kNumberColumn)
        return QByteArray::number(row.number).rightJustified(4, '0');
    const QByteArray bytes = codepage::toCp1251(row.cells[column]);
    return isTimeColumn(column) && !bytes.isEmpty() ? timeSortKey(bytes) : bytes;
}

QString refreshTimeText(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QString::asprintf("%.2d:%.2d  %.2d.%.2d.%.4d г.", time.hour(), time.minute(), date.day(), date.month(),
                             date.year());
}

HistoryList::HistoryList()
{
    // The first refresh flips this and sorts the numbers ascending.
    m_descending[kNumberColumn] = true;
}

void HistoryList::refresh(const ombrel::Ombrel &ini, const HistoryFile &file, const QDateTime &now)
{
    m_rows.clear();
    m_refreshTime = refreshTimeText(now);
    const ombrel::Ombrel snapshot = ini.snapshot();
    for (int address = 1; address <= PollHistoryMap::kAddresses; ++address)
        appendRuns(snapshot, file, address);
    // Keep the direction of the last sort.
    m_descending[m_sortColumn] = !m_descending[m_sortColumn];
    sortBy(m_sortColumn);
}

void HistoryList::appendRuns(const ombrel::Ombrel &ini, const HistoryFile &file, int address)
{
    const std::vector<int> computers = computersAtAddress(ini, address);
    if (computers.empty())
        return;
    const bool shared = computers.size() > 1;
    for (int run = 1; run <= 3; ++run) {
        const RunSlots kinds = readRunSlots(file, address, run);
        HistoryRow row;
        bool anyTime = false;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const SlotTexts texts = formatHistorySlot(kinds[i]);
            anyTime = anyTime || !texts.time.isEmpty();
            row.cells[timeColumn(int(i))] = texts.time;
            row.cells[markColumn(int(i))] = texts.mark;
        }
        // A run with no time in any of its shown slots gets no row.
        if (!anyTime)
            continue;
        row.sharedAddress = shared;
        // Computers 17 and 1017 together show as 17 with the mark; 1017 alone shows as 1017.
        row.number = shared ? address : computers.front();
        row.cells[kNumberColumn] = numberLabel(row.number) + (shared ? text::kSharedAddressMark.toString() : QString());
        row.cells[kRunColumn] = runName(ini, computers, run);
        m_rows.push_back(std::move(row));
    }
}

void HistoryList::sortByColumn(int column)
{
    if (column < 0 || column >= kColumnCount)
        return;
    m_sortColumn = column;
    sortBy(column);
}

void HistoryList::sortBy(int column)
{
    std::vector<std::pair<QByteArray, HistoryRow>> keyed;
    keyed.reserve(m_rows.size());
    // The key is complete before the row is emptied: std::move is only a cast, and the move itself
    // happens inside emplace_back, after both arguments are evaluated.
    for (HistoryRow &row : m_rows)
        keyed.emplace_back(sortKey(row, column), std::move(row));
    const bool descending = m_descending[column];
    // Stable, so rows with equal keys keep the order they had, in either direction. Descending
    // swaps the operands; negating the result instead would call equal keys less than each other
    // and break the ordering that std::stable_sort needs.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    m_rows.clear();
    for (auto &entry : keyed)
        m_rows.push_back(std::move(entry.second));
    // For the number column the first refresh turns true into false, sorts ascending, and this
    // line sets true again. A click now sorts descending, while another refresh would flip to
    // false first and sort ascending as before.
    m_descending[column] = !descending;
}

bool HistoryList::hasSharedAddresses() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const HistoryRow &row) { return row.sharedAddress; });
}

int pageCount(int rows)
{
    // Rounds up: 50 rows give 1 page, 51 give 2, and no rows give 0.
    return (rows + kRowsPerPage - 1) / kRowsPerPage;
}

int firstRowOfPage(int page)
{
    return (page - 1) * kRowsPerPage;
}

int rowsOnPage(int page, int rows)
{
    if (page < 1 || page > pageCount(rows))
        return 0;
    // The last page may be partly filled: of 120 rows, page 3 starts at row 100 and holds 20.
    return std::min(kRowsPerPage, rows - firstRowOfPage(page));
}

} // namespace qm::pollhistory
