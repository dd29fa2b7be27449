#pragma once

#include "adapter/intake/intake.h"
#include "common/lastrecordanswers.h"

#include <cstdint>

// The scanner's question before it reads an archive: where do the stored data of
// this run end? WM_LAST_RECORD_QUERY with a packet key in lParam, answered with the
// time of the last stored record as Calendar31Seconds, or for the daily alarm
// summaries read by archive index the index to go on from. As it answers, it makes
// sure that the table of the letter exists.
namespace qm::adapter {

class LastRecordQuery {
  public:
    // The pipe has no ident row: the scanner does not read. A query that fails
    // inside is answered so too, never with 0, which would make the scanner read
    // the whole archive again.
    static constexpr std::int32_t kNoPipe = LAST_RECORD_NO_PIPE;
    // The daily alarm summaries hold no archive index yet.
    static constexpr std::int32_t kNoIndexYet = LAST_RECORD_NO_INDEX_YET;
    // A table the answer is read from is held by another program, or away for a
    // while, as a packet would be answered: the scanner asks again. The answer names
    // the table (lastRecordTableBusy); this one names none.
    static constexpr std::int32_t kTableBusy = LAST_RECORD_TABLE_BUSY;

    explicit LastRecordQuery(IntakeSetup &setup);

    // wParam other than 0 only looks the pipe up, and the answer is 0.
    std::int32_t answer(std::uint32_t wParam, std::uint32_t lParam);

  private:
    std::int32_t answerFor(PacketContext &context, std::uint32_t wParam);
    bool readPipe(PacketContext &context);
    std::int32_t lastRecordAnswer(PacketContext &context, tables::Table &table);

    IntakeSetup &setup_;
};

} // namespace qm::adapter
