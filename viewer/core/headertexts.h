#pragma once

#include "viewer/core/formatting.h"

#include <QString>

#include <array>

// The texts of a pipe's commercial report header, read from its rows of the live
// tables mgnov, stat and ident, formatted as the header prints them. A text that
// the last header read did not reach is "-".
namespace qm::viewer {

struct HeaderTexts {
    static inline const QString kNotRead = kMissingValue;

    // From mgnov.
    QString RoughnessText = kNotRead, BluntingText = kNotRead, AlphaText = kNotRead, KmText = kNotRead,
            CompressibilityText = kNotRead, ViscosityText = kNotRead, StdDensityText = kNotRead,
            SinceStartVolStdText = kNotRead, SinceStartVolWorkText = kNotRead, SinceStartDateText = kNotRead;
    // From stat and ident.
    QString TapTypeText = kNotRead, AtmPressureText = kNotRead, PressureLowText = kNotRead, TempLowText = kNotRead,
            TempHighText = kNotRead, DpHighText = kNotRead, PressureHighText = kNotRead,
            CounterMaxFlowText = kNotRead, PipeExpansionText = kNotRead, OrificeExpansionText = kNotRead,
            HigherHeatText = kNotRead, KnelinText = kNotRead, HighCellText = kNotRead, LowCellText = kNotRead,
            DensityText = kNotRead, CutoffText = kNotRead, N2Text = kNotRead, CO2Text = kNotRead,
            PipeDiameterText = kNotRead, OrificeDiameterText = kNotRead, DpSwitchText = kNotRead;
    double DpSwitchValue = 0;
    // stat LowCell, HighCell, DPMin, DPMax, SPMin, SPMax.
    std::array<QString, 6> CompositionTexts{kNotRead, kNotRead, kNotRead, kNotRead, kNotRead, kNotRead};
    // The expansion coefficients of the pipe and of the orifice.
    std::array<QString, 3> PipeCoefTexts{kNotRead, kNotRead, kNotRead};
    std::array<QString, 3> OrificeCoefTexts{kNotRead, kNotRead, kNotRead};
};

} // namespace qm::viewer
