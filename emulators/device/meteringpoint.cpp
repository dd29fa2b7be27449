/*
 * Works out the gas flow through an orifice run from its sensor readings, and inverts that to find
 * the differential pressure giving a wanted flow. orificeFlow turns the readings into SI units,
 * corrects both diameters for temperature, finds the density and iterates the discharge
 * coefficient with the Reynolds number. stateCarrying bisects over that same calculation, so a
 * state it finds and the flow worked out of it agree. The day functions depend on the day number
 * alone, so asking again for a day gives the same state.
 */
#include "emulators/device/meteringpoint.h"

#include <cmath>
#include <numbers>

namespace qm::emulators::metering {

namespace {

constexpr double kStandardPressure = 101325.0;      // Pa
constexpr double kStandardTemperature = 293.15;     // K
constexpr double kZeroCelsius = 273.15;             // K
constexpr double kGasConstant = 8.314462618;        // J/(mol·K)
constexpr double kTapDistance = 0.0254;             // m, of flange taps from the plate
constexpr double kSecondsAnHour = 3600.0;

double beta(const OrificeFlow &flow) { return std::sqrt(flow.module); }

// The second virial coefficient of a lean natural gas, m3/mol (methane's, fitted at
// 273 and 300 K): Z = 1 + B·p/(R·T).
double virial(double kelvin) { return (66.39 - 32757.0 / kelvin) * 1e-6; }

double compressibilityFactor(double pascal, double kelvin)
{
    return 1.0 + virial(kelvin) * pascal / (kGasConstant * kelvin);
}

// Reader-Harris/Gallagher for flange taps, the small-pipe term included.
double dischargeCoefficient(double b, double reynolds, double pipeMetres)
{
    const double l = kTapDistance / pipeMetres;
    const double a = std::pow(19000.0 * b / reynolds, 0.8);
    const double m2 = 2.0 * l / (1.0 - b);
    const double b4 = std::pow(b, 4);
    double c = 0.5961 + 0.0261 * b * b - 0.216 * std::pow(b, 8) + 0.000521 * std::pow(1e6 * b / reynolds, 0.7) +
               (0.0188 + 0.0063 * a) * std::pow(b, 3.5) * std::pow(1e6 / reynolds, 0.3) +
               (0.043 + 0.080 * std::exp(-10.0 * l) - 0.123 * std::exp(-7.0 * l)) * (1.0 - 0.11 * a) * b4 /
                   (1.0 - b4) -
               0.031 * (m2 - 0.8 * std::pow(m2, 1.1)) * std::pow(b, 1.3);
    const double inches = pipeMetres / 0.0254;
    // 2.8 inches is 71.12 mm; the 80 mm run is about 3.15 inches and gets no such term.
    if (inches < 2.8)
        c += 0.011 * (0.75 - b) * (2.8 - inches);
    return c;
}

} // namespace

double Steel::expansion() const
{
    constexpr double t = 20.0;
    // The common 1e-6 is taken out, which leaves 1e-3 for a1 and 1e-6 for a2: the pipe gives (11.1
    // + 0.154 - 0.00136)e-6, about 11.25e-6 per K.
    return (a0 + a1 * 1e-3 * t - a2 * 1e-6 * t * t) * 1e-6;
}

OrificeFlow orificeFlow(const RunState &state)
{
    const double dp = state.differentialPressure * kKgfPerSquareMetre;
    const double p = state.pressure * kKgfPerSquareCentimetre;
    const double kelvin = state.temperature + kZeroCelsius;
    OrificeFlow f;
    f.orificeExpansion = 1.0 + kOrificeSteel.expansion() * (state.temperature - 20.0);
    f.pipeExpansion = 1.0 + kPipeSteel.expansion() * (state.temperature - 20.0);
    const double orifice = kOrificeDiameter * 1e-3 * f.orificeExpansion;
    const double pipe = kPipeDiameter * 1e-3 * f.pipeExpansion;
    f.module = std::pow(orifice / pipe, 2);
    const double b = beta(f);
    f.velocityOfApproach = 1.0 / std::sqrt(1.0 - b * b * b * b);
    // Needs dp below p: beyond that the power has a negative base and gives NaN.
    f.expansibility = 1.0 - (0.351 + 0.256 * std::pow(b, 4) + 0.93 * std::pow(b, 8)) *
                                (1.0 - std::pow(1.0 - dp / p, 1.0 / kAdiabaticExponent));
    // Approximations of the standard's corrections for a slightly rounded edge and a
    // rough wall.
    f.bluntness = 1.0548 - 0.0548 * std::exp(-25.0 * kEdgeRadius / kOrificeDiameter);
    f.roughness = 1.0 + 5.0 * (kRoughness / kPipeDiameter) * std::pow(b, 4);
    f.standardCompressibility = compressibilityFactor(kStandardPressure, kStandardTemperature);
    f.compressibility = compressibilityFactor(p, kelvin) / f.standardCompressibility;
    // Standard density scaled by the gas law: 5.25 kgf/cm2 and 4 °C give 0.6875 · 5.081 · 1.058 /
    // 0.990, about 3.73 kg/m3.
    f.workingDensity = kStandardDensity * (p / kStandardPressure) * (kStandardTemperature / kelvin) / f.compressibility;
    const double area = std::numbers::pi / 4.0 * orifice * orifice;
    f.reynolds = 1e6;
    // The differential pressure must be above zero, since a zero flow makes Re zero and the next
    // pass divides by it.
    for (int pass = 0; pass < 8; ++pass) { // C depends on Re, Re on the flow
        f.dischargeCoefficient = dischargeCoefficient(b, f.reynolds, pipe);
        f.flowCoefficient = f.dischargeCoefficient * f.velocityOfApproach * f.bluntness * f.roughness;
        f.massFlow = f.flowCoefficient * f.expansibility * area * std::sqrt(2.0 * dp * f.workingDensity);
        f.reynolds = 4.0 * f.massFlow / (std::numbers::pi * pipe * kDynamicViscosity);
    }
    // 1e12 stands in for an endless Re, where the terms in Re all but vanish.
    f.reynoldsCorrection = f.dischargeCoefficient / dischargeCoefficient(b, 1e12, pipe);
    f.standardFlow = f.massFlow / kStandardDensity * kSecondsAnHour;
    f.workingFlow = f.massFlow / f.workingDensity * kSecondsAnHour;
    f.squareRoot = std::sqrt(state.differentialPressure * f.workingDensity);
    f.viscosity = kDynamicViscosity / kKgfPerSquareMetre;
    return f;
}

RunState stateCarrying(double standardFlow, double pressure, double temperature)
{
    // The flow grows with the root of the differential pressure: halve the interval.
    double low = 0.0;
    // 25000 kgf/m2 bounds the answer: a flow beyond its reach ends up near this value, with no
    // error told.
    double high = 10.0 * kDifferentialPressureMax;
    // Sixty halvings shrink the interval to about 2e-14 kgf/m2.
    for (int pass = 0; pass < 60; ++pass) {
        const double middle = (low + high) / 2.0;
        if (orificeFlow({middle, pressure, temperature}).standardFlow < standardFlow)
            low = middle;
        else
            high = middle;
    }
    return {(low + high) / 2.0, pressure, temperature};
}

const Reading &currentReading()
{
    // Worked out once, on the first call; later calls return the same object.
    static const Reading reading = [] {
        const RunState state = stateCarrying(512.5, 5.25, 4.0);
        return Reading{state, orificeFlow(state)};
    }();
    return reading;
}

namespace {

// Days of one kind come again after a week, pressures after four days,
// temperatures after ten.
int dayOfCycle(long day, int length) { return int(((day % length) + length) % length); }

} // namespace

// The cycle's 0..6 becomes -3..3, so a week runs from 488.8 to 551.2 m3/h and averages 520.
double dayFlow(long day) { return 520.0 * (1.0 + 0.02 * (dayOfCycle(day, 7) - 3)); }

RunState dayState(long day)
{
    // Day 10 gets 5.5 kgf/cm2 (10 mod 4 = 2) and 4.0 °C (10 mod 10 = 0).
    return stateCarrying(dayFlow(day), 5.25 + 0.125 * dayOfCycle(day, 4), 4.0 + 0.5 * dayOfCycle(day, 10));
}

// Peaks at 1.0625 at 19 h and falls to 0.9375 at 7 h; the cosines of 24 even steps cancel out.
double hourShare(int clockHour) { return 1.0 + 0.0625 * std::cos(2.0 * std::numbers::pi * (clockHour - 19) / 24.0); }

double workingVolume(double standardVolume, const RunState &state)
{
    // The mass stays the same, so only the densities matter; the differential pressure does not
    // affect the result.
    return standardVolume * kStandardDensity / orificeFlow(state).workingDensity;
}

} // namespace qm::emulators::metering
