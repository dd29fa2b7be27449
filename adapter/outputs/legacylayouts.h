/*
 * Describes, byte by byte, the records that the legacy file writer fills: a day, a period, a flow
 * computer's configuration and a pipe's current values. Each field gives its name, offset, kind
 * and width, and each namespace gathers its fields into an array that a RecordLayout joins with
 * the record's full size. The writer sets fields through these constants, so an offset changed
 * here moves the bytes in the files. The constants last as long as the program, which lets queued
 * writes and patch lists keep pointers to them.
 */
#pragma once

#include "adapter/outputs/fixedrecord.h"

// The record layouts of the older dispatch program's files.
namespace qm::adapter::legacy {

using K = FieldKind;

// One metering day of a pipe, in its monthly daily file (27 bytes).
namespace day {
inline constexpr RecordField month{"month", 0, K::Byte, 1};
inline constexpr RecordField day{"day", 1, K::Byte, 1};
inline constexpr RecordField year{"year", 2, K::Byte, 1}; // year − 2000
// The record is packed without padding, so the floats start at odd offsets here. A C++ struct with
// the same members would normally be padded and would not match the file.
inline constexpr RecordField volume{"volume", 3, K::Float, 4};
inline constexpr RecordField startHour{"startHour", 7, K::Byte, 1};
inline constexpr RecordField startMinute{"startMinute", 8, K::Byte, 1};
inline constexpr RecordField endHour{"endHour", 9, K::Byte, 1};
inline constexpr RecordField endMinute{"endMinute", 10, K::Byte, 1};
inline constexpr RecordField differential{"differential", 11, K::Float, 4};
inline constexpr RecordField pressure{"pressure", 15, K::Float, 4};
inline constexpr RecordField temperature{"temperature", 19, K::Float, 4};
inline constexpr RecordField density{"density", 23, K::Float, 4};
// A new field has to be added here as well, since the layout below knows its fields only through
// this array.
inline constexpr const RecordField *all[] = {&month,   &day,       &year,         &volume,   &startHour,   &startMinute,
                                             &endHour, &endMinute, &differential, &pressure, &temperature, &density};
} // namespace day
// The size is the end of the last field: density starts at 23 and takes 4 bytes, which gives 27.
inline constexpr RecordLayout LegacyDayRecord{"LegacyDayRecord", 27, day::all};

// One operative or hourly period of a pipe, in its monthly file (29 bytes).
namespace period {
inline constexpr RecordField month{"month", 0, K::Byte, 1};
inline constexpr RecordField day{"day", 1, K::Byte, 1};
inline constexpr RecordField year{"year", 2, K::Byte, 1}; // year − 2000
inline constexpr RecordField startHour{"startHour", 3, K::Byte, 1};
inline constexpr RecordField startMinute{"startMinute", 4, K::Byte, 1};
// The volume stands between the start minute and the start second, so the start time is not one
// run of bytes, unlike the end time at 10 to 12.
inline constexpr RecordField volume{"volume", 5, K::Float, 4};
inline constexpr RecordField startSecond{"startSecond", 9, K::Byte, 1};
inline constexpr RecordField endHour{"endHour", 10, K::Byte, 1};
inline constexpr RecordField endMinute{"endMinute", 11, K::Byte, 1};
inline constexpr RecordField endSecond{"endSecond", 12, K::Byte, 1};
inline constexpr RecordField differential{"differential", 13, K::Float, 4};
inline constexpr RecordField pressure{"pressure", 17, K::Float, 4};
inline constexpr RecordField temperature{"temperature", 21, K::Float, 4};
inline constexpr RecordField density{"density", 25, K::Float, 4};
inline constexpr const RecordField *all[] = {&month,        &day,         &year,        &startHour, &startMinute,
                                             &volume,       &startSecond, &endHour,     &endMinute, &endSecond,
                                             &differential, &pressure,    &temperature, &density};
} // namespace period
// Two bytes longer than the day record, for the start and end seconds: density starts at 25 and
// ends the record at 29.
inline constexpr RecordLayout LegacyPeriodRecord{"LegacyPeriodRecord", 29, period::all};

// A flow computer's record in "Config.tvl" (266 bytes); bytes not declared belong
// to the older program and are kept as the file holds them.
namespace config {
inline constexpr RecordField number{"number", 0, K::Byte, 1}; // low byte of N
// Takes bytes 2 to 16, right up to mark17, so a longer name must be cut to 15 characters, as
// fillConfig does. Byte 1 is not declared.
inline constexpr RecordField name{"name", 2, K::Text, 15};
inline constexpr RecordField mark17{"mark17", 17, K::Byte, 1}; // always 7
// The three run names follow one another without a gap, at 18, 34 and 50, and end before byte 66.
inline constexpr RecordField runName1{"runName1", 18, K::Text, 16};
inline constexpr RecordField runName2{"runName2", 34, K::Text, 16};
inline constexpr RecordField runName3{"runName3", 50, K::Text, 16};
inline constexpr RecordField mark82{"mark82", 82, K::Byte, 1}; // always 1
// Holds 0 to 4 as fillConfig writes it, with 0 for a TypeTV it has no case for.
inline constexpr RecordField deviceKind{"deviceKind", 114, K::Byte, 1};
// One flag byte for each run, in the order of the run names. Writing one run must leave the other
// two bytes alone.
inline constexpr RecordField runFlags1{"runFlags1", 238, K::Byte, 1};
inline constexpr RecordField runFlags2{"runFlags2", 239, K::Byte, 1};
inline constexpr RecordField runFlags3{"runFlags3", 240, K::Byte, 1};
// Shared by all runs of the computer, unlike the three bytes before it.
inline constexpr RecordField deviceFlags{"deviceFlags", 241, K::Byte, 1};
inline constexpr RecordField contractHour{"contractHour", 244, K::Byte, 1};
inline constexpr const RecordField *all[] = {&number,    &name,        &mark17,      &runName1,  &runName2,
                                             &runName3,  &mark82,      &deviceKind,  &runFlags1, &runFlags2,
                                             &runFlags3, &deviceFlags, &contractHour};
// Indexed by run number minus 1, so run 2 takes entry 1. Both arrays must keep the same order, or
// a run's name and flags would end up with different runs.
inline constexpr const RecordField *runNames[] = {&runName1, &runName2, &runName3};
inline constexpr const RecordField *runFlags[] = {&runFlags1, &runFlags2, &runFlags3};
} // namespace config
// The size is the full record, well past the last declared byte at 244. The bytes after it still
// have to be read and written back.
inline constexpr RecordLayout ConfigRecord{"Config.tvl", 266, config::all};

// A pipe's current values in "Tembrin.clc" (134 bytes): the first 134 bytes of the
// current-value record as the full current packet carries it.
namespace current {
inline constexpr RecordField PerPress{"PerPress", 0, K::Float, 4};
inline constexpr RecordField StPress{"StPress", 4, K::Float, 4};
inline constexpr RecordField Temp{"Temp", 8, K::Float, 4};
// Neither patch list of the writer sets this field, so a short packet leaves the value from the
// last full record.
inline constexpr RecordField SqRoot{"SqRoot", 12, K::Float, 4};
inline constexpr RecordField CurrSpend{"CurrSpend", 16, K::Float, 4};
inline constexpr RecordField DaySpend{"DaySpend", 20, K::Float, 4};
// The short packets change this total and AllSpend only when they carry a value above zero.
inline constexpr RecordField YestSpend{"YestSpend", 24, K::Float, 4};
inline constexpr RecordField AllSpend{"AllSpend", 28, K::Float, 4};
inline constexpr RecordField Pritupl{"Pritupl", 32, K::Float, 4};
inline constexpr RecordField Sher{"Sher", 36, K::Float, 4};
inline constexpr RecordField Alfa{"Alfa", 40, K::Float, 4};
inline constexpr RecordField Eps{"Eps", 44, K::Float, 4};
inline constexpr RecordField KTSu{"KTSu", 48, K::Float, 4};
inline constexpr RecordField KSQ{"KSQ", 52, K::Float, 4};
inline constexpr RecordField KRE{"KRE", 56, K::Float, 4};
inline constexpr RecordField NumRe{"NumRe", 60, K::Float, 4};
inline constexpr RecordField KQ0{"KQ0", 64, K::Float, 4};
inline constexpr RecordField KM{"KM", 68, K::Float, 4};
inline constexpr RecordField Zc{"Zc", 72, K::Float, 4};
inline constexpr RecordField A1{"A1", 76, K::Float, 4};
inline constexpr RecordField A2{"A2", 80, K::Float, 4};
inline constexpr RecordField A3{"A3", 84, K::Float, 4};
inline constexpr RecordField Kappa{"Kappa", 88, K::Float, 4};
inline constexpr RecordField KritT{"KritT", 92, K::Float, 4};
inline constexpr RecordField Me{"Me", 96, K::Float, 4};
inline constexpr RecordField Gasviz{"Gasviz", 100, K::Float, 4};
// Kept as raw bytes because its meaning depends on the pipe; reading it as a float would be wrong
// for a counter.
inline constexpr RecordField Rez{"Rez", 104, K::Raw, 4}; // an integer on counter pipes, else a float
inline constexpr RecordField S{"S", 108, K::Float, 4};
inline constexpr RecordField Q1{"Q1", 112, K::Float, 4};
inline constexpr RecordField Q2{"Q2", 116, K::Float, 4};
inline constexpr RecordField B0{"B0", 120, K::Float, 4};
inline constexpr RecordField AbsP{"AbsP", 124, K::Float, 4};
// Follows the 32 four-byte values, which fill bytes 0 to 127, and ends the record at 128 + 6 =
// 134. Both patch lists copy all six bytes at once.
inline constexpr RecordField time{"time", 128, K::Raw, 6}; // the device's six time bytes
inline constexpr const RecordField *all[] = {
    &PerPress, &StPress, &Temp, &SqRoot, &CurrSpend, &DaySpend, &YestSpend, &AllSpend, &Pritupl, &Sher, &Alfa,
    &Eps,      &KTSu,    &KSQ,  &KRE,    &NumRe,     &KQ0,      &KM,        &Zc,       &A1,      &A2,   &A3,
    &Kappa,    &KritT,   &Me,   &Gasviz, &Rez,       &S,        &Q1,        &Q2,       &B0,      &AbsP, &time};
} // namespace current
// The size also serves as the number of bytes that the writer takes from a full current packet, so
// it must match the file's record size.
inline constexpr RecordLayout CurrentRecord{"Tembrin.clc", 134, current::all};

} // namespace qm::adapter::legacy
