#pragma once

#include "platform/tables/field.h"

#include <QString>

#include <span>

// The layouts of the archive tables that the adapter writes, declared once: the
// same declaration creates a table, names the fields that the decoders write by
// name, and is what the FoxPro twins copy.
namespace qm::adapter {

using tables::FieldSpec;

struct Schema {
    const char *name;
    std::span<const FieldSpec> fields;
    // The cycle table is read by programs that do not know the table password.
    bool neverProtected = false;
    // The fields of the lookup index the table is made with: the views and reports
    // read a pipe's rows of a period, or its one row.
    std::span<const char *const> lookup = {};

    tables::FieldList fieldList() const;
};

namespace schemas {

// Live tables of the archive database.
extern const Schema stat;
extern const Schema gasfxp;
extern const Schema mgnov;
extern const Schema ident;
extern const Schema avar;
extern const Schema vmesh;
extern const Schema bezop;
extern const Schema sutki; // also sut38
extern const Schema sutavar;
extern const Schema sutavar36;
extern const Schema sutavar38;
extern const Schema sutavarCS;
extern const Schema hour1; // also month
extern const Schema rour;
extern const Schema cykl;
extern const Schema diag23;
extern const Schema audi23;
extern const Schema calibr23;
extern const Schema mgnv23;
extern const Schema houp23; // also days23
// The rolling history of current values, kept by its own routine.
extern const Schema Smgnov;
// The calling-in records stored at a reading the zone repeats, by their bytes.
extern const Schema AutumnRec;

// Tables of the adapter's working folder.
extern const Schema ContRasx; // flow-bound violations
extern const Schema ContAv;   // watched alarms
extern const Schema SendAv;   // alarms for the alarm sender

// The live tables that Creat makes, in the order of its name rules.
std::span<const Schema *const> live();

} // namespace schemas

// The layout that Creat gives a table of this name, or nullptr. The rules compare
// case-sensitively: a name that begins with "stat" gets the stat layout
// ("statOld"), "StatOld" gets none.
const Schema *schemaForName(const QString &tableName);

} // namespace qm::adapter
