/*
 * Computes how uncertain the results of a gas analysis are, starting from the component fractions.
 * GasAnalysisOf picks the inputs out of an analysis row; GasUncertainties turns each fraction into
 * an uncertainty, then combines these as roots of sums of squares, weighted by the component
 * properties, into those of the density, the calorific values and the relative density. The Wobbe
 * index comes last, since it is built from two of those results. The functions share no state
 * beyond the constant property table.
 */
#include "viewer/reports/gasuncertainty.h"

#include <algorithm>
#include <cmath>

namespace qm::viewer {

namespace {

// 101.325 kPa over R·T = 8.3145 × 293.15.
constexpr double kDensityPerMolarMass = 101.325 / 2437.395675;
// The molar mass of dry air, g/mol.
constexpr double kAirMolarMass = 28.9626;

// The calorific value of a row: Hs or Hi.
using CalorificOf = double ComponentProperties::*;

// Taking methane off each property makes methane's own term 0; the Hs term of ethane, for
// instance, is (64.91 - 37.044) × u = 27.866 × u.
double sensitivitySquares(const ComponentUncertainty &u, CalorificOf property)
{
    const double reference = ComponentPropertyTable[kMethaneRow].*property;
    double sum = 0;
    for (int i = 0; i < kGasComponents; ++i) {
        const double term = (ComponentPropertyTable[i].*property - reference) * u[i];
        sum += term * term;
    }
    return sum;
}

double molarMassSpread(const ComponentUncertainty &u)
{
    return std::sqrt(sensitivitySquares(u, &ComponentProperties::M));
}

// The fraction as the formulas take it: a negative one counts as 0.
double counted(double fraction)
{
    return fraction > 0 ? fraction : 0;
}

double calorificUncertainty(const ComponentFractions &x, const ComponentUncertainty &u, CalorificOf property)
{
    double own = 0;
    for (int i = 0; i < kGasComponents; ++i) {
        const ComponentProperties &row = ComponentPropertyTable[i];
        // Both percentages are divided out: pure methane gives 100 × (0.1 × 37.044 / 100) / 100 =
        // 0.037044 MJ/m3 for Hs.
        const double term = counted(x[i]) * (row.u * (row.*property) / 100) / 100;
        own += term * term;
    }
    return std::sqrt(sensitivitySquares(u, property) + own);
}

bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

double ComponentUncertaintyOf(double fraction)
{
    return 2 * 0.015 * std::pow(counted(fraction), 0.55) / 100;
}

ComponentUncertainty ComponentUncertainties(const ComponentFractions &fractions)
{
    ComponentUncertainty u{};
    for (int i = 0; i < kGasComponents; ++i)
        u[i] = ComponentUncertaintyOf(fractions[i]);
    return u;
}

GasUncertainty GasUncertainties(const GasAnalysis &analysis)
{
    GasUncertainty result;
    result.components = ComponentUncertainties(analysis.fractions);
    const ComponentUncertainty &u = result.components;
    result.density = molarMassSpread(u) * kDensityPerMolarMass;
    result.lowerCalorific = calorificUncertainty(analysis.fractions, u, &ComponentProperties::Hi);
    result.higherCalorific = calorificUncertainty(analysis.fractions, u, &ComponentProperties::Hs);
    result.relativeDensity = molarMassSpread(u) / kAirMolarMass;

    const bool kcal = analysis.heatUnit == kHeatUnitKcal;
    const double hs = kcal ? analysis.higherCalorific * kMegajoulesPerKcal : analysis.higherCalorific;
    // The first two values are divisors below. On this return the other uncertainties are filled
    // in and only wobbe has no value.
    if (!positive(hs) || !positive(analysis.relativeDensity) || !std::isfinite(analysis.wobbe))
        return result;
    const double hsPart = result.higherCalorific / hs;
    // The Wobbe index varies with the inverse square root of the relative density, hence half of
    // its relative uncertainty.
    const double dPart = result.relativeDensity / (2 * analysis.relativeDensity);
    const double wobbe = analysis.wobbe * std::sqrt(hsPart * hsPart + dPart * dPart);
    // The root is a plain ratio, so wobbe is still in the unit of the analysis here.
    result.wobbe = kcal ? wobbe * kMegajoulesPerKcal : wobbe;
    return result;
}

GasAnalysis GasAnalysisOf(const AnalysisValues &pv, int heatUnit)
{
    GasAnalysis gas;
    std::copy_n(pv.begin(), kGasComponents, gas.fractions.begin());
    gas.higherCalorific = pv[kHigherCalorificField];
    gas.wobbe = pv[kWobbeField];
    gas.relativeDensity = pv[kRelativeDensityField];
    gas.heatUnit = heatUnit;
    return gas;
}

} // namespace qm::viewer
