#pragma once

#include <array>
#include <optional>

// The expanded uncertainties of a chromatographic gas analysis that the gas
// passports and certificates print: of each of the eleven components, of the
// absolute density, the calorific values, the relative density and the Wobbe index.
// Pure arithmetic over one analysis, in double precision.
//
//   const ComponentFractions x = ...;          // PV1 .. PV11, per cent
//   const ComponentUncertainty u = ComponentUncertainties(x);
//   const GasUncertainty gas = GasUncertainties({x, hs, wobbe, relativeDensity, heatUnit});
//   if (gas.wobbe)
//       print(*gas.wobbe);
namespace qm::viewer {

inline constexpr int kGasComponents = 11;

// One component's reference properties.
struct ComponentProperties {
    double Hs; // higher calorific value, MJ/m3
    double Hi; // lower calorific value, MJ/m3
    double M;  // molar mass, g/mol
    double u;  // relative uncertainty of its calorific values, per cent
};

// In the order of PV1 .. PV11: hexanes and higher, propane, iso-butane, n-butane,
// neo-pentane, iso-pentane, n-pentane, nitrogen, methane, carbon dioxide, ethane.
inline constexpr std::array<ComponentProperties, kGasComponents> ComponentPropertyTable{{
    {174.46, 161.59, 86.177, 0.3},
    {92.29, 84.94, 44.097, 0.2},
    {119.28, 110.09, 58.1230, 0.3},
    {119.66, 110.47, 58.1230, 0.3},
    {146.16, 135.13, 72.15, 0.3},
    {146.76, 135.72, 72.15, 0.3},
    {147.04, 136.01, 72.15, 0.3},
    {0.0, 0.0, 28.0135, 0.3},
    {37.044, 33.367, 16.043, 0.1},
    {0.0, 0.0, 44.01, 0.3},
    {64.91, 59.39, 30.07, 0.1},
}};

// Methane: every sensitivity is taken against this row.
inline constexpr int kMethaneRow = 8;

using ComponentFractions = std::array<double, kGasComponents>;
using ComponentUncertainty = std::array<double, kGasComponents>;

// The expanded uncertainty of a component of `fraction` per cent:
// 2 × 0.015 × x^0.55 / 100. A negative fraction has no real power and counts as 0.
double ComponentUncertaintyOf(double fraction);
ComponentUncertainty ComponentUncertainties(const ComponentFractions &fractions);

// Heat unit of the analysis (ChromHeatUnit): 1 kilocalories, else megajoules.
inline constexpr int kHeatUnitKcal = 1;
// MJ per kcal.
inline constexpr double kMegajoulesPerKcal = 0.0041868;

struct GasAnalysis {
    ComponentFractions fractions{}; // PV1 .. PV11, per cent
    double higherCalorific = 0;     // PV12, in the analysis's heat unit
    double wobbe = 0;               // PV14, in the analysis's heat unit
    double relativeDensity = 0;     // PV20
    int heatUnit = 0;               // ChromHeatUnit
};

struct GasUncertainty {
    ComponentUncertainty components{};
    double density = 0;         // kg/m3
    double lowerCalorific = 0;  // MJ/m3 whatever the heat unit
    double higherCalorific = 0; // MJ/m3
    double relativeDensity = 0;
    // MJ/m3 whatever the heat unit. No value when it cannot be computed: the higher
    // calorific value or the relative density is not above 0 (or not a number).
    std::optional<double> wobbe;
};

GasUncertainty GasUncertainties(const GasAnalysis &analysis);

// PV1 .. PV21 of an analysis row of Sgraf23 or Mgraf23: the eleven components, the
// properties and the laboratory's oxygen; a blank field counts as 0.
inline constexpr int kAnalysisFields = 21;
using AnalysisValues = std::array<double, kAnalysisFields>;
inline constexpr int kHigherCalorificField = 11; // PV12
inline constexpr int kDensityField = 12;         // PV13
inline constexpr int kWobbeField = 13;           // PV14
inline constexpr int kCompressibilityField = 14; // PV15
inline constexpr int kLowerCalorificField = 18;  // PV19
inline constexpr int kRelativeDensityField = 19; // PV20
inline constexpr int kOxygenField = 20;          // PV21

GasAnalysis GasAnalysisOf(const AnalysisValues &pv, int heatUnit);

} // namespace qm::viewer
