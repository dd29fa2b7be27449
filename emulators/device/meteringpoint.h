#pragma once

// The metering point every emulated flow computer measures: an orifice run on the
// outlet of a small gas distribution station, the gas it carries and how its flow
// goes from record to record. One model, so that what a device tells in its static,
// current and archive records agrees with itself and with the physics of an orifice
// plate: the flow equation of GOST 8.586 (ISO 5167), the discharge coefficient of
// Reader-Harris/Gallagher for flange taps, the gas's density at the run's pressure
// and temperature.
//
// Units as these computers keep them when their identification names no others:
// differential pressure in kgf/m2, absolute pressure in kgf/cm2, temperature in °C,
// volumes in m3 at standard conditions (20 °C, 101.325 kPa), atmospheric pressure
// in mm Hg, dynamic viscosity in kgf·s/m2.
//
//   const metering::RunState state = metering::stateCarrying(512.5, 5.25, 4.0);
//   const metering::OrificeFlow flow = metering::orificeFlow(state); // flow.standardFlow ≈ 512.5
namespace qm::emulators::metering {

inline constexpr double kKgfPerSquareMetre = 9.80665;      // Pa
inline constexpr double kKgfPerSquareCentimetre = 98066.5; // Pa

// The gas, as the laboratory's analysis gives it.
inline constexpr double kStandardDensity = 0.6875; // kg/m3
inline constexpr double kCarbonDioxide = 0.5;      // mole per cent
inline constexpr double kNitrogen = 0.875;         // mole per cent
inline constexpr double kHeatOfCombustion = 33.5;  // lower, MJ/m3
inline constexpr double kAdiabaticExponent = 1.3125;
inline constexpr double kDynamicViscosity = 1.1e-5;           // Pa·s
inline constexpr double kPseudoCriticalTemperature = 193.875; // K
inline constexpr double kPseudoCriticalPressure = 46.875;     // kgf/cm2

// The run: a pipe of steel 20 with a flange-tapped orifice plate of stainless steel.
inline constexpr double kPipeDiameter = 80.0;     // mm, at 20 °C
inline constexpr double kOrificeDiameter = 28.5;  // mm, at 20 °C
inline constexpr double kRoughness = 0.125;       // mm
inline constexpr double kEdgeRadius = 0.0625;     // mm, of the orifice's inlet edge
inline constexpr double kAtmosphericPressure = 761.5; // mm Hg
// The coefficients of linear expansion a0 (1e-6/K), a1 (1e-9/K2), a2 (1e-12/K3):
// alpha = a0 + a1·t − a2·t², t in °C.
struct Steel {
    double a0 = 0;
    double a1 = 0;
    double a2 = 0;
    // At 20 °C, 1/K.
    double expansion() const;
};
inline constexpr Steel kPipeSteel{11.1, 7.7, 3.4};
inline constexpr Steel kOrificeSteel{10.9, 7.7, 2.4};

// What the computer is set to: the flow cut-off and the switch point between the
// two differential pressure sensors, kgf/m2; the sensors' ranges.
inline constexpr double kCutOff = 10.0;
inline constexpr double kSwitchPoint = 630.0;
inline constexpr double kDifferentialPressureMax = 2500.0; // kgf/m2
inline constexpr double kPressureMin = 1.0;                // kgf/cm2
inline constexpr double kPressureMax = 7.5;                // kgf/cm2
inline constexpr double kTemperatureMin = -40.0;
inline constexpr double kTemperatureMax = 60.0;
inline constexpr double kFlowMin = 50.0;   // m3/h
inline constexpr double kFlowMax = 1250.0; // m3/h

// What the run's sensors read.
struct RunState {
    double differentialPressure = 0; // kgf/m2
    double pressure = 0;             // absolute, kgf/cm2
    double temperature = 0;          // °C
};

// What a flow computer works out of a state.
struct OrificeFlow {
    double dischargeCoefficient = 0; // C
    double velocityOfApproach = 0;   // E = 1 / sqrt(1 − beta^4)
    double expansibility = 0;        // epsilon
    double bluntness = 0;            // Kп, of the orifice's rounded edge
    double roughness = 0;            // Kш, of the pipe's wall
    double flowCoefficient = 0;      // alpha = C·E·Kп·Kш
    double orificeExpansion = 0;     // Kt of the orifice at the run's temperature
    double pipeExpansion = 0;        // Kt of the pipe
    double module = 0;               // m = beta² at the run's temperature
    double reynoldsCorrection = 0;   // C at the run's Re over C at an endless one
    double compressibility = 0;      // K = Z / Zc
    double standardCompressibility = 0; // Zc
    double workingDensity = 0;       // kg/m3
    double reynolds = 0;
    double massFlow = 0;             // kg/s
    double standardFlow = 0;         // m3/h at standard conditions
    double workingFlow = 0;          // m3/h at the run's pressure and temperature
    double squareRoot = 0;           // sqrt(dp·rho), dp in kgf/m2
    double viscosity = 0;            // kgf·s/m2
};

OrificeFlow orificeFlow(const RunState &state);

// The state in which the run carries `standardFlow` m3/h at `pressure` (kgf/cm2)
// and `temperature` (°C): its differential pressure.
RunState stateCarrying(double standardFlow, double pressure, double temperature);

// What the current records tell: the run carrying 512.5 m3/h at 5.25 kgf/cm2 and
// 4 °C, and what a computer works out of it.
struct Reading {
    RunState state;
    OrificeFlow flow;
};
const Reading &currentReading();

// The gas the run carries where no archive tells otherwise. Day `day` (a day
// number) carries about 520 m3/h, a little different from day to day, at about
// 5.4 kgf/cm2 and 6 °C; its hours carry that flow by their shares, more in the
// evening than at night.
double dayFlow(long day); // m3/h
// The pressure and temperature of day `day`, with the differential pressure that
// carries its flow.
RunState dayState(long day);
// The share of the hour that starts at `clockHour` (0..23) in its day's flow: 1 on
// the average of the 24 hours of a day.
double hourShare(int clockHour);

// The volume at working conditions of `standardVolume` m3 in `state`.
double workingVolume(double standardVolume, const RunState &state);

} // namespace qm::emulators::metering
