#pragma once

#include "platform/tables/database.h"
#include "viewer/core/feedback.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/storage.h"
#include "viewer/views/viewframe.h"

// The daily view of newer firmware (kind 'd'): the daily records of a Mirelda pipe
// whose firmware keeps the newer daily record, with the volumes at working and
// standard conditions, the volumes and durations of the alarm situations, the
// counter readings and, on boards 26 to 29, heat, energy and end-of-day totals.
// Beside the list and Sgraf it fills the alarm-situation tables StrAvSit and
// StrAVPrz of the period and leaves the period totals for the report builders.
//
//   registerDaily38View(routines, services, {databases.reserve, feedback});
//   routines.run(routine::Sytki38);   // or the daily command hands the pipe over
namespace qm::viewer {

// Where a missing daily table comes back from when [Files] Reserv is 1.
struct DailyReserve {
    tables::Database reserve;
    Feedback &feedback;
};

// The pipe's daily table: where the adapter stored the pipe's days of `day`, or,
// with the pipe's storage unknown, sut38 for firmware above 37, 37 on board 21 and
// computers that call in, sutki otherwise.
QString Daily38Table(const PipeContext &context, const PipeStorage *storage, QDate day);

// The filter of a pipe's rows in its daily table from the day `from` to the day
// `to`: by computer and run for a computer that calls in, by the date for the
// firmware that dates its days at midnight, by the gas day otherwise.
SqlFilter Daily38Filter(const PipeContext &context, std::int32_t pipeKey, QDate from, QDate to, const DayTimes &times);

// Whether the selected pipe's daily table holds the pipe's record of `day` (the live
// table, or the month copy when the live table has none for it). The report builders
// ask it before they warn of a missing day; the flag the views set says only that
// some daily view ran.
bool Daily38RecordFound(ViewServices &services, QDate day);

// The view for the selected pipe or object.
void Sytki38(ViewServices &services, const DailyReserve &reserve);

void registerDaily38View(ViewRoutines &routines, ViewServices &services, DailyReserve reserve);

} // namespace qm::viewer
