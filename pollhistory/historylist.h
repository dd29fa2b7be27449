#pragma once

#include "common/config/ombrel.h"
#include "common/pollhistorymap.h"
#include "pollhistory/historyfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

// The list of the last poll times: one row per run of every address whose history
// holds a time, with the flow computer's number, the run's name and, for the
// operative, daily, alarm and intervention archives and the stored static
// parameters, the time of the last success and a mark when the last attempt failed.
namespace qm::pollhistory {

inline constexpr int kColumnCount = 12;
inline constexpr int kNumberColumn = 0;
inline constexpr int kRunColumn = 1;

// The kinds a row shows, in column order: the time of kind i is in column 2 + 2i,
// its mark in column 3 + 2i.
struct ShownKind {
    char letter;
    bool deviceWrite;
};
inline constexpr std::array<ShownKind, 5> kShownKinds{{
    {'h', false}, // operative archive
    {'d', false}, // daily archive
    {'a', false}, // alarm archive
    {'u', false}, // intervention archive
    {'s', true},  // static parameters written
}};
inline constexpr int timeColumn(int kind)
{
    return 2 + 2 * kind;
}
inline constexpr int markColumn(int kind)
{
    return 3 + 2 * kind;
}
inline constexpr bool isTimeColumn(int column)
{
    return column >= 2 && column % 2 == 0;
}

using RunSlots = std::array<PollHistorySlot, kShownKinds.size()>;

struct SlotTexts {
    QString time; // "dd.mm.yy  hh:mm", empty without a time
    QString mark; // "•" when the last attempt failed
    bool operator==(const SlotTexts &) const = default;
};

SlotTexts formatHistorySlot(const PollHistorySlot &slot);

// The shown slots of one run (1..3) of an address (1..254), in column order.
RunSlots readRunSlots(const HistoryFile &file, int address, int run);

// The configured flow computers (a section with a name) that file their history
// under `address`: number node × 1000 + address of nodes 0..7; a calling-in
// controller only where its serial number is the address itself.
std::vector<int> computersAtAddress(const ombrel::Ombrel &ini, int address);

struct HistoryRow {
    std::array<QString, kColumnCount> cells;
    // The number in the first column: the flow computer's, or the address where
    // several flow computers share it (shown with the shared-address mark).
    int number = 0;
    bool sharedAddress = false;
};

// The key by which a row sorts on a column, compared byte by byte: the number
// column by its number (1005 after 254); a time "dd.mm.yy  hh:mm" as
// "yy.mm.dd  hh:mm" with years 2000..2049 after 1950..1999; other cells by their
// text in code page 1251. Empty cells come first.
QByteArray sortKey(const HistoryRow &row, int column);

// "hh:mm  dd.mm.yyyy г.", the time of a refresh as the printed title shows it.
QString refreshTimeText(const QDateTime &now);

class HistoryList {
  public:
    HistoryList();

    // Reads the list again from the file and the flow computers' sections, and
    // sorts it as it was sorted last.
    void refresh(const ombrel::Ombrel &ini, const HistoryFile &file, const QDateTime &now);
    // A click on a column title: sorts by that column, the other way than the last
    // sort by it (ascending the first time; the number column starts descending,
    // after the ascending sort of the first refresh).
    void sortByColumn(int column);

    const std::vector<HistoryRow> &rows() const { return m_rows; }
    const QString &refreshTime() const { return m_refreshTime; }
    int sortColumn() const { return m_sortColumn; }
    bool hasSharedAddresses() const;

  private:
    void appendRuns(const ombrel::Ombrel &ini, const HistoryFile &file, int address);
    void sortBy(int column);

    std::vector<HistoryRow> m_rows;
    QString m_refreshTime;
    std::array<bool, kColumnCount> m_descending{};
    int m_sortColumn = kNumberColumn;
};

// Printed pages of `rows` rows, 50 a page; page 1..pageCount.
inline constexpr int kRowsPerPage = 50;
int pageCount(int rows);
int firstRowOfPage(int page);
int rowsOnPage(int page, int rows);

} // namespace qm::pollhistory
