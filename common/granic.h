#pragma once

#include "platform/tables/database.h"
#include "platform/tables/field.h"

#include <QString>

#include <optional>

// Granic, the limits table that the viewer keeps in its working folder: one row per
// pipe, keyed by N_QorNit as the ident table stores it, with a low and a high limit
// of each quantity that the operator types into the limits grid. The viewer's graph
// draws them as lines; the adapter's flow-bound check reads the volume pair. Both
// read a row here.
namespace qm::granic {

inline constexpr char kTable[] = "Granic";

// The table's layout. N_Qor holds the whole flow computer number (up to 7254, or an
// eight-digit serial number of a computer that calls in).
inline constexpr tables::FieldSpec kLayout[] = {
    {"N_Qor", tables::FieldType::Alpha, 8},  {"N_Nit", tables::FieldType::Alpha, 1},
    {"Nitka", tables::FieldType::Alpha, 12}, {"Rasx_Min", tables::FieldType::Float},
    {"Rasx_Max", tables::FieldType::Float},  {"Davl_Min", tables::FieldType::Float},
    {"Davl_Max", tables::FieldType::Float},  {"Temp_Min", tables::FieldType::Float},
    {"Temp_Max", tables::FieldType::Float},  {"Perep_Min", tables::FieldType::Float},
    {"Perep_Max", tables::FieldType::Float}, {"Plotn_Min", tables::FieldType::Float},
    {"Plotn_Max", tables::FieldType::Float}, {"N_QorNit", tables::FieldType::Long},
};

// One quantity's limits; both 0: the quantity has none.
struct Limits {
    double min = 0;
    double max = 0;

    bool set() const { return min != 0 || max != 0; }
    // Outside limits that are set. Both bounds apply, also when one of them is 0 (a
    // maximum of 0 flags every positive value); the bounds themselves are inside.
    bool violatedBy(double value) const { return set() && (value < min || value > max); }
};

// A pipe's row.
struct PipeLimits {
    Limits Rasx, Davl, Temp, Perep, Plotn;
};

// The limits of the row the table stands on.
PipeLimits limitsInRow(const tables::Table &row);

// The row of `pipeKey` (its N_QorNit); nothing when Granic has none. Errors of the
// table layer (a table another program holds: Busy; a damaged one: Damaged) reach
// the caller.
std::optional<PipeLimits> limitsOf(const tables::Database &work, int pipeKey);

} // namespace qm::granic
