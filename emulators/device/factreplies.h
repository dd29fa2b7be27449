#pragma once

#include "emulators/device/devicemodel.h"
#include "emulators/device/meteringpoint.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// The replies in which a Mirelda-protocol flow computer tells what it is: the
// identification (function 1), the version and state (12), the fixed
// configuration (8), the system parameters (34), the measurement channels (28),
// the static parameters of its first run (2) and its instantaneous values (4). They
// are laid out here from the protocol, apart from the scanner's readers of them, so
// that the tests see a fault of either side. Their values are those of the run of
// meteringpoint.h, read at the moments below unless the facts say other ones.
//
//   ComputerFacts facts;
//   facts.runs = {{QStringLiteral("Нитка 1"), 0x20}};
//   installFactReplies(*device, facts);
namespace qm::emulators {

struct FactDate {
    int year = 0; // years after 2000
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// When the facts of the end-to-end archives were read: the static parameters, then
// the current values, by computers whose days begin at 10:00.
inline constexpr FactDate kStaticsReadAt{24, 3, 5, 9, 30, 15};
inline constexpr FactDate kCurrentReadAt{24, 3, 5, 9, 45, 30};

// The volumes a computer has counted by `at`, m3, as its archives tell the run's
// gas (runhistory.h): since the start of its day, in the day before, since the
// start of the hour and in the hour before.
struct CountedVolumes {
    double today = 0;
    double yesterday = 0;
    double thisHour = 0;
    double lastHour = 0;
};
CountedVolumes countedVolumes(const FactDate &at, const RunHistory &history);
// Of a computer whose days begin at `contractHour`, at the current flow of
// meteringpoint.h all along.
CountedVolumes countedVolumes(const FactDate &at, int contractHour);

// The programmed parameters of a run (function 2), each where the static record
// has it; values a metering engineer would recognise.
struct FactStatics {
    float pipeDiameter = float(metering::kPipeDiameter);       // mm
    float orificeDiameter = float(metering::kOrificeDiameter); // mm
    float atmosphericPressure = float(metering::kAtmosphericPressure); // mm Hg
    float cutOff = float(metering::kCutOff);                   // kgf/m2
    float pipeExpansion = float(metering::kPipeSteel.expansion()); // 1/K
    float orificeExpansion = float(metering::kOrificeSteel.expansion());
    float roughness = float(metering::kRoughness);
    std::uint8_t lowCell = 2;        // the low and high differential pressure cells
    std::uint8_t highCell = 4;
    float heatOfCombustion = float(metering::kHeatOfCombustion); // MJ/m3
    float switchPoint = float(metering::kSwitchPoint);           // kgf/m2
    std::uint8_t tapping = 1;        // flange tapping
    FactDate readAt = kStaticsReadAt;
};

// The validity flag of a measured value, in the two lowest bits of its float.
enum class FactMark : std::uint8_t { Failed = 0, AtLimit = 1, Good = 3 };

// The instantaneous values of a run (function 4): the current reading of
// meteringpoint.h and what the computer works out of it, the volumes and the
// energy it has counted (MJ); the other values of the reply are 0.
struct FactCurrent {
    float differentialPressure = float(metering::currentReading().state.differentialPressure);
    FactMark differentialPressureMark = FactMark::Good;
    float pressure = float(metering::currentReading().state.pressure);
    FactMark pressureMark = FactMark::Good;
    float temperature = float(metering::currentReading().state.temperature);
    FactMark temperatureMark = FactMark::Good;
    float squareRoot = float(metering::currentReading().flow.squareRoot);
    float flow = float(metering::currentReading().flow.standardFlow); // m3/h
    FactMark flowMark = FactMark::Good;
    float volumeToday = float(countedVolumes(kCurrentReadAt, kContractHour).today);
    float volumeYesterday = float(countedVolumes(kCurrentReadAt, kContractHour).yesterday);
    float volumeTotal = 3456789.5f; // the rest below the count of whole units
    std::int32_t volumeTotalUnits = 0;
    metering::OrificeFlow calculated = metering::currentReading().flow; // what the computer works out
    float adiabaticExponent = float(metering::kAdiabaticExponent);
    float absolutePressure = pressure;
    FactDate readAt = kCurrentReadAt;
    float densityAtWorkingConditions = float(metering::currentReading().flow.workingDensity);
    FactMark densityMark = FactMark::Good;
    float volumeThisHour = float(countedVolumes(kCurrentReadAt, kContractHour).thisHour);
    float volumeLastHour = float(countedVolumes(kCurrentReadAt, kContractHour).lastHour);
    float heatToday = float(volumeToday * metering::kHeatOfCombustion);
    float heatYesterday = float(volumeYesterday * metering::kHeatOfCombustion);
    float heatTotal = 98765.5f; // the rest below the count of whole units at 218 (0)
    float heatThisHour = float(volumeThisHour * metering::kHeatOfCombustion);
    float heatLastHour = float(volumeLastHour * metering::kHeatOfCombustion);
};

struct FactRun {
    QString name;             // 16 characters, code page 866
    std::uint8_t options = 0; // bit 0 condensate, bit 5 gauge pressure, bit 6 automatic or measured density
    bool counter = false;     // the run measures with a counter
    std::uint8_t flags = 0;   // bit 2: ONT (ultrasonic with a counter), and isQ with the isQ option
    float density = float(metering::kStandardDensity); // static parameters
    float co2 = float(metering::kCarbonDioxide);
    float n2 = float(metering::kNitrogen);
    FactStatics statics{};
    float measuredDensity = float(metering::kStandardDensity); // instantaneous values
    FactCurrent current{};
};

struct ComputerFacts {
    // Identification.
    int protocolVersion = 30;
    int code = 5;                     // compression and calculation standard, low four bits
    std::uint8_t protocolOptions = 0; // bit 2 ktr3coeff; bit 3 little-endian values
    std::uint8_t b152 = 0;
    std::uint8_t optionBits = 0; // b153: bit 0 eeprom, bit 1 no summer time, bit 2 isQ
    std::uint8_t b162 = 0;
    int sutkiBase = 4;
    int hourBase = 2;
    int mesBase = 4;
    FactDate configuration{24, 3, 15, 9};
    QString firmwareText = QStringLiteral("30.00"); // no "ostrev": the run measures one direction
    QList<FactRun> runs{FactRun{QStringLiteral("Нитка 1")}};
    // Version and state.
    std::uint8_t b65 = 0;
    std::uint8_t stateByte = 0; // byte 8: bit 6 asks for the run password (with b65 bit 4)
    FactDate hourlyBegin{23, 1, 1, 10};
    FactDate dailyBegin{22, 6, 1, 0};
    FactDate monthlyBegin{20, 1, 1, 0};
    // Fixed configuration and system parameters.
    QString serialNumber = QStringLiteral("123456");
    QString computerName = QStringLiteral("ГРС Северная");
    int dpMin = 5;
    std::uint8_t opStFXP = 0;
    std::uint8_t cmd8b96 = 0;
    std::array<std::uint8_t, 3> methods{0, 1, 2};
    int accumulationTime = 60; // minutes of an operative record
    int contractHour = kContractHour; // the hour at which the metering day starts (also in the identification)
    // Measurement channels (firmware 25 on).
    float flowMin = float(metering::kFlowMin);
    float differentialPressureMax = float(metering::kDifferentialPressureMax);
    float pressureMax = float(metering::kPressureMax);
    float pressureMin = float(metering::kPressureMin);
    float temperatureMax = float(metering::kTemperatureMax);
    float temperatureMin = float(metering::kTemperatureMin);
    float counterCalibration = 1.0f;
    float flowMax = float(metering::kFlowMax);
};

// Sets the device's replies to the seven reads from `facts`.
void installFactReplies(DeviceModel &device, const ComputerFacts &facts);

// The programmed parameters of a Tarvenix-family run (function 2), as its editor
// shows them; a Quindle adds the pressure kind, the roughness and six values: with
// three coefficients per steel the pipe's Ae, Be, Ce and the orifice's, otherwise
// the two expansion coefficients and the ranges of differential pressure and
// pressure.
struct TarvenixStatics {
    float density = float(metering::kStandardDensity);
    float co2 = float(metering::kCarbonDioxide);
    float n2 = float(metering::kNitrogen);
    float pipeDiameter = float(metering::kPipeDiameter);       // mm
    float orificeDiameter = float(metering::kOrificeDiameter); // mm
    float atmosphericPressure = float(metering::kAtmosphericPressure); // mm Hg
    float cutOff = float(metering::kCutOff);                   // kgf/m2
    float correction = 0.25f;       // non-linearity of one differential pressure sensor
    float lowerCorrection = 0.125f; // of two sensors
    float upperCorrection = 0.375f;
    float switchPoint = float(metering::kSwitchPoint); // kgf/m2
    std::uint8_t tapping = 1;                          // flange
    std::uint8_t pressureKind = 1;                     // Quindle: absolute
    float roughness = float(metering::kRoughness);     // Quindle, mm
    // The pipe's steel, then the orifice's: a0 (1e-6/K), a1 (1e-9/K2), a2 (1e-12/K3).
    std::array<float, 6> coefficients{float(metering::kPipeSteel.a0),    float(metering::kPipeSteel.a1),
                                      float(metering::kPipeSteel.a2),    float(metering::kOrificeSteel.a0),
                                      float(metering::kOrificeSteel.a1), float(metering::kOrificeSteel.a2)};
    FactDate readAt = kStaticsReadAt;
};

// The instantaneous values of a Tarvenix-family or Cosvari run (function 4), each
// where its family's record has it: the current reading of meteringpoint.h and
// what the computer works out of it; the others are 0.
struct InstantReadings {
    float differentialPressure = float(metering::currentReading().state.differentialPressure);
    float pressure = float(metering::currentReading().state.pressure);
    float temperature = float(metering::currentReading().state.temperature);
    float squareRoot = float(metering::currentReading().flow.squareRoot);
    float flow = float(metering::currentReading().flow.standardFlow); // m3/h
    float volumeToday = float(countedVolumes(kCurrentReadAt, kContractHour).today);
    float volumeYesterday = float(countedVolumes(kCurrentReadAt, kContractHour).yesterday);
    float volumeTotal = 3456.5f; // thousand m3
    metering::OrificeFlow calculated = metering::currentReading().flow;
    float kappa = float(metering::kAdiabaticExponent); // Cosvari
    float absolutePressure = pressure;
    FactDate readAt = kCurrentReadAt;
};

// The identification (function 1) of a Tarvenix-family computer of the first
// generation: the runs' names and pressure types and the contract hour. A Quindle
// says so by bit 7 of the identification's first byte, and bit 6 when it
// calculates with three coefficients per steel; it also answers its system
// parameters (function 34), whose last byte is 1 while it is awake. Its first
// run's static parameters and instantaneous values answer functions 2 and 4.
struct TarvenixFacts {
    QList<QString> runs{QStringLiteral("Нитка 1")};
    int pressureType = 0;
    int contractHour = kContractHour;
    bool quindle = false;
    bool ktr3coeff = true;
    bool awake = false;
    TarvenixStatics statics{};
    InstantReadings current{};
};

void installTarvenixFactReplies(DeviceModel &device, const TarvenixFacts &facts);

// The identification (function 1) of a Cosvari computer: one block per run, the
// calculation byte, contract hour, operative period and the firmware version
// (the device's firmware); the static parameters (2) and instantaneous values (4)
// of its first run.
struct CosvariRun {
    QString name;
    int pressureType = 0;
    int meterType = 1; // 4 counter, 2 or 3 low differential range, else orifice
    float counterCalibration = 1.0f;
    float counterMinimum = float(metering::kFlowMin);
    float counterMaximum = float(metering::kFlowMax);
    float pressureMax = float(metering::kPressureMax);
    float differentialPressureMax = float(metering::kDifferentialPressureMax);
};

// The programmed parameters of a Cosvari run (function 2), as its editor shows
// them: an orifice run whose steels expand by three coefficients each.
struct CosvariStatics {
    std::uint8_t expansion = 0x80; // bit 7: three coefficients; bits 4..6: averaging tubes
    std::uint8_t flowMethod = 1;   // 4 a counter
    std::uint8_t gaugeSensor = 0;  // bit 0: the pressure sensor is a gauge one
    float density = float(metering::kStandardDensity);
    float atmosphericPressure = float(metering::kAtmosphericPressure); // mm Hg
    float co2 = float(metering::kCarbonDioxide);
    float n2 = float(metering::kNitrogen);
    float pipeDiameter = float(metering::kPipeDiameter);       // mm
    float orificeDiameter = float(metering::kOrificeDiameter); // mm
    float cutOff = float(metering::kCutOff);                   // kgf/m2
    // a0, a1, a2 of each steel in 1/K, 1/K2, 1/K3.
    std::array<float, 3> orificeSteel{float(metering::kOrificeSteel.a0 * 1e-6), float(metering::kOrificeSteel.a1 * 1e-9),
                                      float(metering::kOrificeSteel.a2 * 1e-12)};
    std::array<float, 3> pipeSteel{float(metering::kPipeSteel.a0 * 1e-6), float(metering::kPipeSteel.a1 * 1e-9),
                                   float(metering::kPipeSteel.a2 * 1e-12)};
    float roughness = float(metering::kRoughness);     // mm
    float switchPoint = float(metering::kSwitchPoint); // kgf/m2
    std::uint8_t tapping = 1;                          // flange
    FactDate readAt = kStaticsReadAt;
};

struct CosvariFacts {
    QList<CosvariRun> runs{CosvariRun{QStringLiteral("Нитка 1")}};
    std::uint8_t calculation = 0x80; // bit 7 method; algorithm bits by version
    int contractHour = kContractHour;
    int period = 60;
    CosvariStatics statics{}; // of the first run
    InstantReadings current{}; // after the calculation byte and the meter type
};

void installCosvariFactReplies(DeviceModel &device, const CosvariFacts &facts);

// The identifiers (function 1) of a chromatograph controller: the whole one with
// the firmware version (the device's) and the operative period, the short one with
// the contract hour.
struct ControllerFacts {
    int period = 15; // minutes
    int contractHour = 8;
};

void installControllerFactReplies(DeviceModel &device, const ControllerFacts &facts);

// The facts a computer tells when it reads them at `at` (a naive local time): its
// static and current values stamped then, as its archives tell (runHistoryOf):
// the readings and flow of the hour `at` lies in, those its hour record holds,
// and the volumes counted by then; without them, the current reading all along.
FactDate factDateOf(const QDateTime &at);
ComputerFacts readAt(ComputerFacts facts, const FactDate &at, const RunHistory *history = nullptr);
TarvenixFacts readAt(TarvenixFacts facts, const FactDate &at, const RunHistory *history = nullptr);
CosvariFacts readAt(CosvariFacts facts, const FactDate &at, const RunHistory *history = nullptr);

} // namespace qm::emulators
