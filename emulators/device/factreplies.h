#pragma once

#include "emulators/device/devicemodel.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// The replies in which a Mirelda-protocol flow computer tells what it is: the
// identification (function 1), the version and state (12), the fixed
// configuration (8), the system parameters (34), the measurement channels (28),
// the static parameters of its first run (2) and its instantaneous values (4). They are laid out here from the
// protocol, apart from the scanner's readers of them, so that the tests see a
// fault of either side.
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

// The programmed parameters of a run (function 2), each where the static record
// has it; values a metering engineer would recognise.
struct FactStatics {
    float pipeDiameter = 300.0f;     // mm
    float orificeDiameter = 150.5f;  // mm
    float atmosphericPressure = 0.1015625f; // MPa
    float cutOff = 0.5f;
    float pipeExpansion = 16.5f;     // coefficients of the steels, 1e-6/K
    float orificeExpansion = 11.25f;
    float roughness = 0.125f;
    std::uint8_t lowCell = 2;        // the low and high differential pressure cells
    std::uint8_t highCell = 4;
    float heatOfCombustion = 33.5f;  // MJ/m3
    float switchPoint = 2.5f;        // differential pressure switch point, kPa
    std::uint8_t tapping = 1;        // flange tapping
    FactDate readAt{24, 3, 5, 9, 30, 15};
};

// The validity flag of a measured value, in the two lowest bits of its float.
enum class FactMark : std::uint8_t { Failed = 0, AtLimit = 1, Good = 3 };

// The instantaneous values of a run (function 4) that the emulator fills; the
// other values of the reply are 0.
struct FactCurrent {
    float differentialPressure = 18.5f;
    FactMark differentialPressureMark = FactMark::Good;
    float pressure = 5.25f;
    FactMark pressureMark = FactMark::AtLimit;
    float temperature = 4.0f;
    FactMark temperatureMark = FactMark::Failed;
    float squareRoot = 2.75f;
    float flow = 512.5f; // m3/h
    FactMark flowMark = FactMark::Good;
    float volumeToday = 4100.25f;
    float volumeYesterday = 12625.0f;
    float volumeTotal = 3456.5f;  // the rest below the count of whole units
    std::int32_t volumeTotalUnits = 12;
    float compressibility = 0.875f;
    float adiabaticExponent = 1.3125f;
    float absolutePressure = 5.3515625f;
    FactDate readAt{24, 3, 5, 9, 45, 30};
    float densityAtWorkingConditions = 36.25f;
    FactMark densityMark = FactMark::Good;
    float volumeThisHour = 510.0f;
    float volumeLastHour = 495.5f;
    float heatToday = 150.25f;
    float heatYesterday = 420.5f;
    float heatTotal = 98765.5f; // the rest below the count of whole units at 218 (0)
    float heatThisHour = 17.75f;
    float heatLastHour = 18.125f;
};

struct FactRun {
    QString name;             // 16 characters, code page 866
    std::uint8_t options = 0; // bit 0 condensate, bit 5 gauge pressure, bit 6 automatic or measured density
    bool counter = false;     // the run measures with a counter
    std::uint8_t flags = 0;   // bit 2: ONT (ultrasonic with a counter), and isQ with the isQ option
    float density = 0.6875f;  // static parameters
    float co2 = 1.25f;
    float n2 = 0.875f;
    FactStatics statics{};
    float measuredDensity = 0.6875f; // instantaneous values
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
    QString firmwareText = QStringLiteral("V30 ostrev");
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
    int contractHour = 10;     // the hour at which the metering day starts (also in the identification)
    // Measurement channels (firmware 25 on).
    float flowMin = 0.5f;
    float differentialPressureMax = 25.0f;
    float pressureMax = 7.5f;
    float pressureMin = 0.1f;
    float temperatureMax = 60.0f;
    float temperatureMin = -40.0f;
    float counterCalibration = 1.0f;
    float flowMax = 1000.0f;
};

// Sets the device's replies to the seven reads from `facts`.
void installFactReplies(DeviceModel &device, const ComputerFacts &facts);

// The programmed parameters of a Tarvenix-family run (function 2), as its editor
// shows them; a Quindle adds the pressure kind, the roughness and six values: with
// three coefficients per steel the pipe's Ae, Be, Ce and the orifice's, otherwise
// the two expansion coefficients and the ranges of differential pressure and
// pressure.
struct TarvenixStatics {
    float density = 0.6875f;
    float co2 = 1.25f;
    float n2 = 0.875f;
    float pipeDiameter = 300.0f;        // mm
    float orificeDiameter = 150.5f;     // mm
    float atmosphericPressure = 761.5f; // mm Hg
    float cutOff = 0.5f;
    float correction = 0.25f;       // non-linearity of one differential pressure sensor
    float lowerCorrection = 0.125f; // of two sensors
    float upperCorrection = 0.375f;
    float switchPoint = 2500.0f;                                             // kgf/m2
    std::uint8_t tapping = 1;                                                // flange
    std::uint8_t pressureKind = 1;                                           // Quindle: absolute
    float roughness = 0.125f;                                                // Quindle, mm
    std::array<float, 6> coefficients{11.1f, 7.7f, 3.4f, 10.9f, 7.7f, 2.4f}; // steels 20 and 8
    FactDate readAt{24, 3, 5, 9, 30, 15};
};

// The instantaneous values of a Tarvenix-family or Cosvari run (function 4), each
// where its family's record has it; the others are 0.
struct InstantReadings {
    float differentialPressure = 18.5f;
    float pressure = 5.25f;
    float temperature = 4.0f;
    float squareRoot = 2.75f;
    float flow = 512.5f; // m3/h
    float volumeToday = 4100.25f;
    float volumeYesterday = 12625.0f;
    float volumeTotal = 3456.5f; // thousand m3
    float compressibility = 0.875f;
    float viscosity = 0.01171875f; // Tarvenix
    float kappa = 1.3125f;         // Cosvari
    float absolutePressure = 5.3515625f;
    FactDate readAt{24, 3, 5, 9, 45, 30};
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
    int contractHour = 10;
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
    float counterMinimum = 2.0f;
    float counterMaximum = 400.0f;
    float pressureMax = 7.5f;
    float differentialPressureMax = 25.0f;
};

// The programmed parameters of a Cosvari run (function 2), as its editor shows
// them: an orifice run whose steels expand by three coefficients each.
struct CosvariStatics {
    std::uint8_t expansion = 0x80; // bit 7: three coefficients; bits 4..6: averaging tubes
    std::uint8_t flowMethod = 1;   // 4 a counter
    std::uint8_t gaugeSensor = 0;  // bit 0: the pressure sensor is a gauge one
    float density = 0.6875f;
    float atmosphericPressure = 761.5f; // mm Hg
    float co2 = 1.25f;
    float n2 = 0.875f;
    float pipeDiameter = 300.0f;                                    // mm
    float orificeDiameter = 150.5f;                                 // mm
    float cutOff = 0.5f;                                            // kgf/m2
    std::array<float, 3> orificeSteel{1.09e-5f, 7.7e-9f, 2.4e-12f}; // a0, a1, a2 of steel 8
    std::array<float, 3> pipeSteel{1.11e-5f, 7.7e-9f, 3.4e-12f};    // of steel 20
    float roughness = 0.125f;                                       // mm
    float switchPoint = 2500.0f;                                    // kgf/m2
    std::uint8_t tapping = 1;                                       // flange
    FactDate readAt{24, 3, 5, 9, 30, 15};
};

struct CosvariFacts {
    QList<CosvariRun> runs{CosvariRun{QStringLiteral("Нитка 1")}};
    std::uint8_t calculation = 0x80; // bit 7 method; algorithm bits by version
    int contractHour = 10;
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

} // namespace qm::emulators
