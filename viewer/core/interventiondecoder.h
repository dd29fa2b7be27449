#pragma once

#include "viewer/core/decodeargs.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/pipecontext.h"

#include <QString>

// The texts of one intervention record: the name of the changed parameter and its
// old and new value, read by the device family and the parameter code.
namespace qm::viewer {

struct InterventionTexts {
    QString DecodedParamName;
    QString OldValueText;
    QString NewValueText;
};

// `paramName` is the name the view took from Param (Param_U) of the family's
// intervention Types table; some codes extend or replace it. A real that is not a
// finite number reads "NAN" in every form that writes a real.
InterventionTexts DecodeInterventionValue(const VmeshDecodeArgs &args, const QString &paramName,
                                          const PipeContext &pipe, const LangTexts &texts);

} // namespace qm::viewer
