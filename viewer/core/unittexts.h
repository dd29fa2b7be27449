#pragma once

#include "common/language.h"
#include "platform/tables/table.h"
#include "viewer/core/pipecontext.h"

#include <QString>

// The unit words of a pipe's values, from the unit codes of its ident row. The
// pipe selection, the view menu and the identification all show the same words.
namespace qm::viewer {

// The unit codes of an ident row (EdPer, EdDavl, EdTemp, EdViz, EdAtmd) and its
// density input (VvodPlot): 3 and 4 are mass pipes, whose flow is in tons.
struct UnitCodes {
    int EdPer = 0;
    int EdDavl = 0;
    int EdTemp = 0;
    int EdViz = 0;
    int EdAtmd = 0;
    int DensityInput = 0;
};

struct UnitTexts {
    QString DpUnitText;
    QString PressureUnitText;
    QString TempUnitText;
    QString HeatUnitText;
    QString AtmUnitText;
    // Set for mass pipes only; other pipes take it from their medium.
    QString MassOrVolUnitK;
};

bool isMassPipe(int densityInput);

// A code outside its list gives an empty text.
UnitTexts unitTexts(const UnitCodes &codes, UiLanguage language);

// The codes of the current row of an ident table; a field the table lacks reads 0.
UnitCodes unitCodesOf(const tables::Table &ident);

// The pipe's pressure, temperature, differential-pressure, heat and atmospheric
// pressure words (MassOrVolUnitK is its caller's: the selection and the
// identification set it by different rules).
void applyUnitTexts(const UnitTexts &texts, PipeContext &context);

} // namespace qm::viewer
