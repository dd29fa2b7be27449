#pragma once

#include <cstdint>
#include <limits>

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

} // namespace qm
