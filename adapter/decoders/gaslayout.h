#pragma once

#include "adapter/declarations/recordtime.h"
#include "adapter/outputs/fixedrecord.h"

// A gas composition record ('F' in records of 114 bytes, 'O' one record) as gasFXP
// reads it; offsets from the record's first byte, floats IEEE single, least
// significant byte first. Bytes 98..113 are not read.
namespace qm::adapter::layout {

namespace gasfxp {
using K = FieldKind;
// Month, day, year − 2000, hour, minute, second.
inline constexpr RecordField time{"time", 0, K::Raw, 6};
inline constexpr RecordTimeLayout kTime = timelayouts::kMdyHms;
// Component i (0..22) goes to its column, its validity mark to P<i>.
inline constexpr RecordField components[] = {
    {"CH4", 6, K::Float, 4},     {"N2", 10, K::Float, 4},     {"CO2", 14, K::Float, 4},    {"C2H6", 18, K::Float, 4},
    {"C3H8", 22, K::Float, 4},   {"H2O", 26, K::Float, 4},    {"H2S", 30, K::Float, 4},    {"H2", 34, K::Float, 4},
    {"CO", 38, K::Float, 4},     {"O2", 42, K::Float, 4},     {"iC4H10", 46, K::Float, 4}, {"nC4H10", 50, K::Float, 4},
    {"iC5H12", 54, K::Float, 4}, {"nC5H12", 58, K::Float, 4}, {"C6", 62, K::Float, 4},     {"C7", 66, K::Float, 4},
    {"C8", 70, K::Float, 4},     {"C9", 74, K::Float, 4},     {"C10", 78, K::Float, 4},    {"He", 82, K::Float, 4},
    {"Ar", 86, K::Float, 4},     {"TsgHi", 90, K::Float, 4},  {"Plotn", 94, K::Float, 4}};
inline constexpr const RecordField *all[] = {
    &time,           &components[0],  &components[1],  &components[2],  &components[3],  &components[4],
    &components[5],  &components[6],  &components[7],  &components[8],  &components[9],  &components[10],
    &components[11], &components[12], &components[13], &components[14], &components[15], &components[16],
    &components[17], &components[18], &components[19], &components[20], &components[21], &components[22]};
} // namespace gasfxp
inline constexpr RecordLayout GasRecord{"gasFXP", 98, gasfxp::all};

} // namespace qm::adapter::layout
