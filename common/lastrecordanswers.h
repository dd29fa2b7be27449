#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

// Answers to WM_LAST_RECORD_QUERY that are no Calendar31Seconds time and no archive
// index.
namespace qm {

// The pipe has no ident row (or the query failed inside): the scanner does not read.
constexpr std::int32_t LAST_RECORD_NO_PIPE = -1;
// The daily alarm summaries hold no archive index yet.
constexpr std::int32_t LAST_RECORD_NO_INDEX_YET = -2;
// Another program holds a table the answer is read from: ask again. As a
// Calendar31Seconds time it is 2066-10-25 03:14:07, later than any record, so that a
// scanner that does not know this answer reads nothing and asks again at its next
// poll, where any other value would make it read from the wrong place or not at all.
constexpr std::int32_t LAST_RECORD_TABLE_BUSY = std::numeric_limits<std::int32_t>::max();

// The live tables a last-record query reads. A busy answer names the one another
// program holds by its place here, counted down from LAST_RECORD_TABLE_BUSY (still
// in 2066 as a time); the adapter and the scanner share the list, so names are only
// ever added at its end.
inline constexpr std::array<const char16_t *, 21> kLastRecordTables = {
    u"ident",     u"sutki",     u"sut38",     u"hour1",  u"rour",   u"avar",   u"vmesh",
    u"cykl",      u"month",     u"bezop",     u"gasfxp", u"sutavar", u"sutavar36", u"sutavar38",
    u"sutavarCS", u"diag23",    u"days23",    u"houp23", u"mgnv23", u"calibr23", u"audi23"};

// The busy answer that names `table` (without regard to case); LAST_RECORD_TABLE_BUSY,
// which names none, for a table off the list.
inline std::int32_t lastRecordTableBusy(QStringView table)
{
    for (std::size_t place = 0; place < kLastRecordTables.size(); ++place) {
        if (table.compare(QStringView(kLastRecordTables[place]), Qt::CaseInsensitive) == 0)
            return LAST_RECORD_TABLE_BUSY - 1 - std::int32_t(place);
    }
    return LAST_RECORD_TABLE_BUSY;
}

// Whether the answer says that a table is busy: the table it names, empty when it
// names none; nothing for every other answer.
inline std::optional<QString> busyTableOf(std::int32_t answer)
{
    if (answer == LAST_RECORD_TABLE_BUSY)
        return QString();
    const std::int64_t place = std::int64_t(LAST_RECORD_TABLE_BUSY) - 1 - answer;
    if (place < 0 || place >= std::int64_t(kLastRecordTables.size()))
        return std::nullopt;
    return QString::fromUtf16(kLastRecordTables[std::size_t(place)]);
}

} // namespace qm
