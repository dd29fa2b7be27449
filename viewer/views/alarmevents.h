#pragma once

#include "common/types/typeslookup.h"
#include "platform/tables/query.h"
#include "viewer/core/decodeargs.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/pipecontext.h"
#include "viewer/views/eventfill.h"

#include <QDateTime>
#include <QString>

// The alarm and intervention records of the selected pipe's period: each avar or
// vmesh record with its texts from the family's "Types" tables, one line of the
// work table StrAV or StrVm, and one list row while the alarm ('a') or the
// intervention view ('u') is shown. The report commands fill the work tables for
// their alarm and intervention parts the same way.
namespace qm::viewer {

// The Types tables of a pipe's alarm texts and intervention parameter names.
QString AlarmTextTable(const PipeContext &pipe);
QString InterventionTextTable(const PipeContext &pipe);

// The alarm texts of a pipe for the run of one fill.
class AlarmTextLookups {
  public:
    AlarmTextLookups(const tables::Database &types, const PipeContext &pipe, UiLanguage language);

    types::TypesLookup cases; // Case1, Case2 by TYPE (a Cosvari pipe's: Type = its code)
    types::TypesLookup params; // Param of TYPEPAR by TYPE = T_PARAM
    types::TypesLookup systems; // Syst of TYPESYS by BVAL
};

// The current avar record with its texts, the way the alarm decoder takes it.
AvarDecodeArgs Nazn_Avar(const tables::Query &record, AlarmTextLookups &lookups, const PipeContext &pipe,
                         const LangTexts &texts);

// The current vmesh record; `paramName` gets Param of the family's intervention
// table for its Ch_Par.
VmeshDecodeArgs Nazn_Vmesh(const tables::Query &record, types::TypesLookup &names, QString &paramName);

// The lines that follow a change of the device's user list (Ch_Par 15), in Russian
// in every language; `paramName` stands in for an unknown kind of change.
QStringList UserListLines(const VmeshDecodeArgs &args, const QString &paramName);

// StrAV and the list from the alarm records; NoAlarms is set when no record was
// shown.
void Av_pr(EventFillParts &parts);

// StrVm and the list from the intervention records; NoInterventions is set when
// the period has none.
void Vm_pr(EventFillParts &parts);

} // namespace qm::viewer
