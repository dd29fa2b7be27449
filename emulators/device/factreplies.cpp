#include "emulators/device/factreplies.h"

#include "platform/codepage/codepage.h"

#include <QDateTime>

#include <bit>
#include <cstring>
#include <vector>

namespace qm::emulators {

namespace {

// A moment as the device's clock tells it: a naive local time.
QDateTime deviceTime(const FactDate &at)
{
    return QDateTime(QDate(2000 + at.year, at.month, at.day), QTime(at.hour, at.minute, at.second), Qt::UTC);
}

// Data of a reply laid out by its frame offsets: `first` is the frame byte where
// the parameter data start (4, or 5 after the run byte).
class ReplyData {
  public:
    ReplyData(int first, int size) : m_first(first), m_data(size, '\0') {}

    void byte(int frameOffset, int value) { m_data[frameOffset - m_first] = static_cast<char>(value); }
    void text(int frameOffset, const QString &text, int width)
    {
        QByteArray oem = codepage::toCp866(text).left(width);
        oem.append(QByteArray(width - oem.size(), ' '));
        std::memcpy(m_data.data() + frameOffset - m_first, oem.constData(), static_cast<std::size_t>(width));
    }
    void real(int frameOffset, float value, bool bigEndian)
    {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            byte(frameOffset + (bigEndian ? 3 - i : i), static_cast<int>(bits >> (8 * i)) & 0xFF);
    }
    // A measured value: its flag in the two lowest bits of its least significant byte.
    void marked(int frameOffset, float value, FactMark mark, bool bigEndian)
    {
        real(frameOffset, value, bigEndian);
        const int low = frameOffset - m_first + (bigEndian ? 3 : 0);
        m_data[low] = static_cast<char>((m_data.at(low) & ~0x03) | static_cast<int>(mark));
    }
    void integer(int frameOffset, std::int32_t value, bool bigEndian)
    {
        for (int i = 0; i < 4; ++i)
            byte(frameOffset + (bigEndian ? 3 - i : i), static_cast<int>(static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    const QByteArray &data() const { return m_data; }

  private:
    int m_first;
    QByteArray m_data;
};

struct Shift {
    int o1 = 0;
    int o5 = 0;
    int o6 = 0;
};

Shift shiftOf(const DeviceIdentity &device)
{
    return device.delvane || device.firmware >= 45 ? Shift{1, 5, 6} : Shift{};
}

QByteArray identification(const DeviceIdentity &device, const ComputerFacts &facts)
{
    const Shift s = shiftOf(device);
    ReplyData r(4, 200);
    r.byte(4, static_cast<int>(facts.runs.size()) & 3);
    for (int i = 0; i < facts.runs.size() && i < 3; ++i) {
        const FactRun &run = facts.runs[i];
        const int nameAt = 5 + s.o1 + i * (17 + s.o1);
        r.text(nameAt, run.name, 16);
        r.byte(21 + s.o1 + i * (17 + s.o1), run.counter ? 0x80 : 0);
        r.byte(71 + s.o5 + i, run.options);
        r.byte(146 + s.o6 + i, run.flags);
    }
    // The contract hour: record byte 58, 62 on the longer layouts.
    r.byte(s.o1 ? 66 : 62, facts.contractHour);
    r.byte(63 + s.o5, facts.protocolVersion);
    r.byte(67 + s.o5, facts.protocolOptions | (device.bigEndian ? 0 : 0x08));
    r.byte(69 + s.o5, device.platform);
    r.byte(70 + s.o5, facts.code);
    // The firmware text follows two bytes of the version field; on the longer
    // layouts those two bytes are unit codes.
    if (s.o1 == 0)
        r.text(107, QStringLiteral("  "), 2);
    r.text(109, facts.firmwareText, 36);
    r.byte(152 + s.o6, facts.b152);
    r.byte(153 + s.o6, facts.optionBits);
    r.byte(154 + s.o6, facts.sutkiBase);
    r.byte(155 + s.o6, facts.hourBase);
    const int at = 156 + s.o6;
    const FactDate &c = facts.configuration;
    if (device.firmware >= 45) {
        r.byte(at, c.year);
        r.byte(at + 1, c.month);
        r.byte(at + 2, c.day);
    } else {
        r.byte(at, c.month);
        r.byte(at + 1, c.day);
        r.byte(at + 2, c.year);
    }
    r.byte(at + 3, c.hour);
    r.byte(160 + s.o6, facts.mesBase);
    r.byte(162 + s.o6, facts.b162);
    return r.data();
}

QByteArray version(const DeviceIdentity &device, const ComputerFacts &facts)
{
    ReplyData r(4, 56);
    r.byte(4, device.firmware);
    r.byte(5, facts.b65);
    r.byte(8, facts.stateByte);
    const FactDate &h = facts.hourlyBegin;
    const FactDate &d = facts.dailyBegin;
    const FactDate &m = facts.monthlyBegin;
    if (device.firmware >= 45) {
        for (const auto &[offset, value] : {std::pair{46, h.year},
                                            {47, h.month},
                                            {48, h.day},
                                            {49, h.hour},
                                            {50, d.year},
                                            {51, d.month},
                                            {52, d.day},
                                            {54, m.year},
                                            {55, m.month}})
            r.byte(offset, value);
    } else {
        const int e = device.delvane ? 1 : 0;
        for (const auto &[offset, value] : {std::pair{45 + e, h.month},
                                            {46 + e, h.day},
                                            {47 + e, h.year},
                                            {48 + e, h.hour},
                                            {49 + e, d.month},
                                            {50 + e, d.day},
                                            {51 + e, d.year},
                                            {52 + 2 * e, m.month},
                                            {53 + 2 * e, m.year}})
            r.byte(offset, value);
    }
    return r.data();
}

QByteArray fixedConfiguration(const DeviceIdentity &device, const ComputerFacts &facts)
{
    ReplyData r(4, 96);
    r.text(4, facts.serialNumber, 16);
    r.text(50, facts.computerName, 24);
    r.byte(device.firmware < 45 ? 89 : 83, facts.dpMin);
    for (int k = 0; k < 3; ++k)
        r.byte(85 + k, facts.methods[static_cast<std::size_t>(k)]);
    r.byte(94, facts.opStFXP);
    r.byte(95, facts.cmd8b96);
    return r.data();
}

QByteArray systemParameters(const DeviceIdentity &device, const ComputerFacts &facts)
{
    ReplyData r(4, 47);
    r.byte(4, facts.accumulationTime);
    r.byte(6, facts.contractHour);
    if (device.firmware >= 39)
        r.text(device.delvane || device.firmware > 44 ? 32 : 29, facts.computerName, 16);
    return r.data();
}

QByteArray measurementChannels(const DeviceIdentity &device, const ComputerFacts &facts)
{
    // The record follows the run byte (one byte later on the longer layouts),
    // and there its limits lie one byte further into it as well.
    const int o1 = shiftOf(device).o1;
    const int at = 5 + 2 * o1;
    ReplyData r(5, 66 + 2 * o1);
    const std::pair<int, float> limits[] = {
        {21, facts.flowMin},        {25, facts.differentialPressureMax}, {33, facts.pressureMax},
        {37, facts.pressureMin},    {41, facts.temperatureMax},          {45, facts.temperatureMin},
        {49, facts.counterCalibration}, {57, facts.flowMax},
    };
    for (const auto &[offset, value] : limits)
        r.real(at + offset, value, device.bigEndian);
    return r.data();
}

// The static record of a run: from firmware 45 on 132 bytes ending in a
// year-first reading time; before, 75 bytes, 99 with the three coefficients of
// each steel, 123 with a gas blend or the 2005 standard, one more on Delvane
// computers, ending in a month-first reading time.
struct StaticLayout {
    int bytes = 75;
    bool yearFirst = false;
};

StaticLayout staticLayout(const DeviceIdentity &device, const ComputerFacts &facts)
{
    if (device.firmware >= 45)
        return {132, true};
    const bool gasBlend = facts.code == 8 || facts.code == 9 || facts.code == 12;
    const bool ktr3coeff = facts.protocolOptions & 0x04;
    return {(gasBlend ? 123 : ktr3coeff ? 99 : 75) + (device.delvane ? 1 : 0), false};
}

// Static parameters and instantaneous values carry the run after byte 4; the
// static record starts after the run (one byte later on Delvane computers and from
// firmware 45 on). The two cells share the 32-bit word at 56, low cell in its
// least significant byte.
QByteArray staticParameters(const DeviceIdentity &device, const ComputerFacts &facts, const FactRun &run)
{
    const int shift = shiftOf(device).o1;
    const int at = 5 + shift;
    const bool big = device.bigEndian;
    const FactStatics &v = run.statics;
    ReplyData r(5, shift + 132);
    r.text(at, run.name, 16);
    const std::pair<int, float> floats[] = {
        {16, run.density},           {20, run.co2},         {24, run.n2},
        {28, v.pipeDiameter},        {32, v.orificeDiameter}, {36, v.atmosphericPressure},
        {40, v.cutOff},              {52, v.roughness},     {60, v.heatOfCombustion},
        {64, v.switchPoint},
    };
    for (const auto &[offset, value] : floats)
        r.real(at + offset, value, big);
    // Before firmware 45 the steels expand by a constant each, the orifice's first.
    if (device.firmware < 45) {
        r.real(at + 44, v.orificeExpansion, big);
        r.real(at + 48, v.pipeExpansion, big);
    }
    r.byte(at + (big ? 59 : 56), v.lowCell);
    r.byte(at + (big ? 58 : 57), v.highCell);
    r.byte(at + 68, v.tapping);
    const StaticLayout layout = staticLayout(device, facts);
    // The longer layouts carry the steels' three coefficients, the orifice's first,
    // in 1/K, 1/K2, 1/K3; from firmware 45 on behind them the radius of the
    // orifice's inlet edge (mm) and its inspection interval (years).
    if (layout.bytes >= 99) {
        const int orificeAt = device.firmware >= 45 ? 70 : 69;
        for (const auto &[first, steel] : {std::pair{orificeAt, metering::kOrificeSteel},
                                           std::pair{orificeAt + 12, metering::kPipeSteel}}) {
            r.real(at + first, float(steel.a0 * 1e-6), big);
            r.real(at + first + 4, float(steel.a1 * 1e-9), big);
            r.real(at + first + 8, float(steel.a2 * 1e-12), big);
        }
        if (device.firmware >= 45) {
            r.real(at + 94, float(metering::kEdgeRadius), big);
            r.real(at + 98, 1.0f, big);
        }
    }
    const FactDate &t = v.readAt;
    const int time = at + layout.bytes - 6;
    const std::array<int, 3> date = layout.yearFirst ? std::array{t.year, t.month, t.day}
                                                     : std::array{t.month, t.day, t.year};
    for (int i = 0; i < 3; ++i)
        r.byte(time + i, date[static_cast<std::size_t>(i)]);
    r.byte(time + 3, t.hour);
    r.byte(time + 4, t.minute);
    r.byte(time + 5, t.second);
    return r.data();
}

// What a Tarvenix-family computer works out of its readings, where its current
// record has it: Kп, Kш, alpha, epsilon, the orifice's Kt, K, the Reynolds
// correction, Re, C, m, Zc, the pseudocritical temperature, the viscosity.
std::vector<std::pair<int, float>> calculatedValues(const metering::OrificeFlow &f)
{
    return {{32, float(f.bluntness)},       {36, float(f.roughness)},
            {40, float(f.flowCoefficient)}, {44, float(f.expansibility)},
            {48, float(f.orificeExpansion)}, {52, float(f.compressibility)},
            {56, float(f.reynoldsCorrection)}, {60, float(f.reynolds)},
            {64, float(f.dischargeCoefficient)}, {68, float(f.module)},
            {72, float(f.standardCompressibility)}, {92, float(metering::kPseudoCriticalTemperature)},
            {100, float(f.viscosity)}};
}

// The current record of a Mirelda-protocol computer on an orifice run, from byte 12
// on: what it works out of its readings (Kп, Kш, alpha, epsilon, the orifice's Kt,
// K, the diameters at the run's temperature, the pseudocritical pressure, m, Zc,
// kappa, the pseudocritical temperature, Re, the viscosity, the pipe's Kt (where a
// counter run has the high part of its reading), the factors of compressibility
// at working and standard conditions of its compressibility method, C), the
// volumes counted and the heat. It starts where the static record does; its
// measured density lies at its byte 162: frame byte 167, one later on Delvane
// computers and from firmware 45.
QByteArray instantaneousValues(const DeviceIdentity &device, const FactRun &run)
{
    const int shift = shiftOf(device).o1;
    const int at = 5 + shift;
    const bool big = device.bigEndian;
    const FactCurrent &v = run.current;
    const metering::OrificeFlow &f = v.calculated;
    ReplyData r(5, 244);
    r.marked(at + 0, v.differentialPressure, v.differentialPressureMark, big);
    r.marked(at + 4, v.pressure, v.pressureMark, big);
    r.marked(at + 8, v.temperature, v.temperatureMark, big);
    r.marked(at + 16, v.flow, v.flowMark, big);
    const std::pair<int, double> floats[] = {
        {12, v.squareRoot},
        {20, v.volumeToday},
        {24, v.volumeYesterday},
        {28, v.volumeTotal},
        {32, f.bluntness},
        {36, f.roughness},
        {40, f.flowCoefficient},
        {44, f.expansibility},
        {48, f.orificeExpansion},
        {52, f.compressibility},
        {56, metering::kOrificeDiameter * f.orificeExpansion},
        {60, metering::kPipeDiameter * f.pipeExpansion},
        {64, metering::kPseudoCriticalPressure},
        {68, f.module},
        {72, f.standardCompressibility},
        {84, v.adiabaticExponent},
        {92, metering::kPseudoCriticalTemperature},
        {96, f.reynolds},
        {100, f.viscosity},
        {104, f.pipeExpansion},
        {116, f.compressibility * f.standardCompressibility},
        {120, f.standardCompressibility},
        {124, v.absolutePressure},
        {158, v.densityAtWorkingConditions},
        {166, f.dischargeCoefficient},
        {170, v.volumeThisHour},
        {174, v.volumeLastHour},
        {222, v.heatToday},
        {226, v.heatYesterday},
        {230, v.heatTotal},
        {234, v.heatThisHour},
        {238, v.heatLastHour},
    };
    for (const auto &[offset, value] : floats)
        r.real(at + offset, float(value), big);
    r.integer(at + 150, v.volumeTotalUnits, big);
    const FactDate &t = v.readAt;
    const std::array<int, 6> time = device.firmware >= 45 ? std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}
                                                          : std::array{t.month, t.day, t.year, t.hour, t.minute, t.second};
    for (int i = 0; i < 6; ++i)
        r.byte(at + 128 + i, time[static_cast<std::size_t>(i)]);
    r.marked(at + 162, run.measuredDensity, v.densityMark, big);
    return r.data();
}

// The six bytes of a reading time: month, day, year, hour, minute, second.
void monthFirstTime(ReplyData &r, int frameOffset, const FactDate &t)
{
    const int bytes[] = {t.month, t.day, t.year, t.hour, t.minute, t.second};
    for (int i = 0; i < 6; ++i)
        r.byte(frameOffset + i, bytes[i]);
}

// The record of a parameter read starts after the run byte.
constexpr int kRecordAt = 5;

// A Tarvenix static record: 67 bytes, a Quindle's 96; floats low byte first.
QByteArray tarvenixStatics(const TarvenixFacts &facts)
{
    const TarvenixStatics &v = facts.statics;
    const int at = kRecordAt;
    ReplyData r(at, facts.quindle ? 96 : 67);
    r.text(at, facts.runs.value(0), 16);
    const std::pair<int, float> floats[] = {
        {16, v.density},
        {20, v.co2},
        {24, v.n2},
        {28, v.pipeDiameter},
        {32, v.orificeDiameter},
        {36, v.atmosphericPressure},
        {40, v.cutOff},
        {44, v.correction},
        {48, v.lowerCorrection},
        {52, v.upperCorrection},
        {56, v.switchPoint},
    };
    for (const auto &[offset, value] : floats)
        r.real(at + offset, value, false);
    r.byte(at + 60, v.tapping);
    if (!facts.quindle) {
        monthFirstTime(r, at + 61, v.readAt);
        return r.data();
    }
    r.byte(at + 61, v.pressureKind);
    r.real(at + 62, v.roughness, false);
    for (int i = 0; i < 6; ++i)
        r.real(at + 66 + 4 * i, v.coefficients[static_cast<std::size_t>(i)], false);
    monthFirstTime(r, at + 90, v.readAt);
    return r.data();
}

// A Tarvenix current record: 134 bytes, ending in the reading time.
QByteArray tarvenixCurrent(const InstantReadings &v)
{
    const int at = kRecordAt;
    ReplyData r(at, 134);
    const std::pair<int, float> floats[] = {
        {0, v.differentialPressure}, {4, v.pressure},     {8, v.temperature}, {12, v.squareRoot},
        {16, v.flow},                {20, v.volumeToday}, {24, v.volumeYesterday}, {28, v.volumeTotal},
    };
    for (const auto &[offset, value] : floats)
        r.real(at + offset, value, false);
    for (const auto &[offset, value] : calculatedValues(v.calculated))
        r.real(at + offset, value, false);
    monthFirstTime(r, at + 128, v.readAt);
    return r.data();
}

// A Cosvari static record: 86 bytes; the name of the run among the numbers.
QByteArray cosvariStatics(const CosvariFacts &facts)
{
    const CosvariStatics &v = facts.statics;
    const int at = kRecordAt;
    ReplyData r(at, 86);
    r.byte(at, v.expansion);
    r.byte(at + 1, v.flowMethod);
    r.byte(at + 2, v.gaugeSensor);
    r.text(at + 19, facts.runs.value(0).name, 16);
    const std::pair<int, float> floats[] = {
        {3, v.density},          {7, v.atmosphericPressure}, {11, v.co2},          {15, v.n2},
        {35, v.pipeDiameter},    {39, v.orificeDiameter},    {43, v.cutOff},       {47, v.orificeSteel[0]},
        {51, v.orificeSteel[1]}, {55, v.orificeSteel[2]},    {59, v.pipeSteel[0]}, {63, v.pipeSteel[1]},
        {67, v.pipeSteel[2]},    {71, v.roughness},          {75, v.switchPoint},
    };
    for (const auto &[offset, value] : floats)
        r.real(at + offset, value, false);
    r.byte(at + 79, v.tapping);
    monthFirstTime(r, at + 80, v.readAt);
    return r.data();
}

// A Cosvari current record: 136 bytes; the calculation byte and the meter type,
// then the readings, the first three with good marks, what the computer works out
// of them and the reading time. Its calculated values follow an order of their own:
// Kп, Kш, alpha, epsilon, the orifice's and the pipe's Kt, K, the diameters at the
// run's temperature, the pseudocritical pressure, m, the intermediate results of
// its method (0 here), kappa, the pseudocritical temperature, Re and the viscosity.
QByteArray cosvariCurrent(const CosvariFacts &facts)
{
    const InstantReadings &v = facts.current;
    const metering::OrificeFlow &f = v.calculated;
    const int at = kRecordAt;
    ReplyData r(at, 136);
    r.byte(at, facts.calculation);
    r.byte(at + 1, facts.runs.value(0).meterType);
    r.marked(at + 2, v.differentialPressure, FactMark::Good, false);
    r.marked(at + 6, v.pressure, FactMark::Good, false);
    r.marked(at + 10, v.temperature, FactMark::Good, false);
    const std::pair<int, double> floats[] = {
        {14, v.squareRoot},
        {18, v.flow},
        {22, v.volumeToday},
        {26, v.volumeYesterday},
        {30, v.volumeTotal},
        {34, f.bluntness},
        {38, f.roughness},
        {42, f.flowCoefficient},
        {46, f.expansibility},
        {50, f.orificeExpansion},
        {54, f.pipeExpansion},
        {58, f.compressibility},
        {62, metering::kOrificeDiameter * f.orificeExpansion},
        {66, metering::kPipeDiameter * f.pipeExpansion},
        {70, metering::kPseudoCriticalPressure},
        {74, f.module},
        {90, v.kappa},
        {98, metering::kPseudoCriticalTemperature},
        {102, f.reynolds},
        {106, f.viscosity},
        {126, v.absolutePressure},
    };
    for (const auto &[offset, value] : floats)
        r.real(at + offset, float(value), false);
    monthFirstTime(r, at + 130, v.readAt);
    return r.data();
}

} // namespace

CountedVolumes countedVolumes(const FactDate &at, const RunHistory &history)
{
    const QDateTime now = deviceTime(at);
    const QDateTime dayStart = history.dayStartOf(now);
    const QDateTime hourStart = RunHistory::hourStartOf(now);
    return {history.volumeBetween(dayStart, now), history.volumeBetween(dayStart.addDays(-1), dayStart),
            history.volumeBetween(hourStart, now), history.volumeBetween(hourStart.addSecs(-3600), hourStart)};
}

CountedVolumes countedVolumes(const FactDate &at, int contractHour)
{
    const QDateTime now = deviceTime(at);
    QDateTime dayStart(now.date(), QTime(contractHour, 0), Qt::UTC);
    if (dayStart > now)
        dayStart = dayStart.addDays(-1);
    const QDateTime hourStart(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
    const double perSecond = metering::currentReading().flow.standardFlow / 3600.0;
    return {perSecond * double(dayStart.secsTo(now)), perSecond * 86400.0, perSecond * double(hourStart.secsTo(now)),
            perSecond * 3600.0};
}

FactDate factDateOf(const QDateTime &at)
{
    const QDate day = at.date();
    const QTime time = at.time();
    return {day.year() - 2000, day.month(), day.day(), time.hour(), time.minute(), time.second()};
}

namespace {

// What the run reads at `at` as its archives tell it: the gas of the hour it lies
// in, which the hour's record holds once the hour has ended, and what a computer
// works out of it.
template <class Readings> void readHourOf(Readings &current, const FactDate &at, const RunHistory &history)
{
    const QDateTime hour = RunHistory::hourStartOf(deviceTime(at));
    const StretchGas gas = history.gasOf({hour, hour.addSecs(3600)});
    current.calculated = metering::orificeFlow(gas.state);
    current.differentialPressure = float(gas.state.differentialPressure);
    current.pressure = float(gas.state.pressure);
    current.absolutePressure = current.pressure;
    current.temperature = float(gas.state.temperature);
    current.squareRoot = float(current.calculated.squareRoot);
    current.flow = float(gas.flow);
}

// The total a computer has counted by `at`, as its alarms tell it.
std::optional<double> totalBy(const FactDate &at, const RunHistory *history)
{
    return history != nullptr ? history->totalAt(deviceTime(at)) : std::nullopt;
}

// What a computer reads and has counted by `at`, and the moment, in its current
// values: as its archives tell, or at the current flow all along without them.
template <class Readings>
CountedVolumes readBy(Readings &current, const FactDate &at, int contractHour, const RunHistory *history)
{
    if (history != nullptr)
        readHourOf(current, at, *history);
    const CountedVolumes counted = history != nullptr ? countedVolumes(at, *history) : countedVolumes(at, contractHour);
    current.volumeToday = float(counted.today);
    current.volumeYesterday = float(counted.yesterday);
    current.readAt = at;
    return counted;
}

} // namespace

ComputerFacts readAt(ComputerFacts facts, const FactDate &at, const RunHistory *history)
{
    for (FactRun &run : facts.runs) {
        run.statics.readAt = at;
        FactCurrent &current = run.current;
        const CountedVolumes counted = readBy(current, at, facts.contractHour, history);
        current.densityAtWorkingConditions = float(current.calculated.workingDensity);
        current.volumeThisHour = float(counted.thisHour);
        current.volumeLastHour = float(counted.lastHour);
        current.heatToday = float(counted.today * metering::kHeatOfCombustion);
        current.heatYesterday = float(counted.yesterday * metering::kHeatOfCombustion);
        current.heatThisHour = float(counted.thisHour * metering::kHeatOfCombustion);
        current.heatLastHour = float(counted.lastHour * metering::kHeatOfCombustion);
        // Its total in m3 (no whole units counted apart), as its alarms count it.
        if (const std::optional<double> total = totalBy(at, history)) {
            current.volumeTotal = float(*total);
            current.volumeTotalUnits = 0;
        }
    }
    return facts;
}

TarvenixFacts readAt(TarvenixFacts facts, const FactDate &at, const RunHistory *history)
{
    facts.statics.readAt = at;
    readBy(facts.current, at, facts.contractHour, history);
    return facts;
}

CosvariFacts readAt(CosvariFacts facts, const FactDate &at, const RunHistory *history)
{
    facts.statics.readAt = at;
    readBy(facts.current, at, facts.contractHour, history);
    // Its total in thousands of m3, as its alarms count it.
    if (const std::optional<double> total = totalBy(at, history))
        facts.current.volumeTotal = float(*total / 1000.0);
    return facts;
}

void installTarvenixFactReplies(DeviceModel &device, const TarvenixFacts &facts)
{
    constexpr int kRunBlock = 17;
    constexpr int kQuindle = 0x80;
    constexpr int kKtr3Coeff = 0x40;
    constexpr int kSystemBytes = 32;
    ReplyData r(4, 59);
    const int kinds = facts.quindle ? kQuindle | (facts.ktr3coeff ? kKtr3Coeff : 0) : 0;
    r.byte(4, kinds | (static_cast<int>(facts.runs.size()) & 0x3F));
    for (int k = 1; k <= facts.runs.size() && k <= 3; ++k) {
        r.text(4 + kRunBlock * k - 16, facts.runs[k - 1], 16);
        r.byte(4 + kRunBlock * k, facts.pressureType);
    }
    r.byte(4 + 58, facts.contractHour);
    device.setParameterData(1, r.data());
    device.setParameterData(2, tarvenixStatics(facts));
    device.setParameterData(4, tarvenixCurrent(facts.current));
    if (!facts.quindle)
        return;
    ReplyData system(4, kSystemBytes);
    system.byte(4 + kSystemBytes - 1, facts.awake ? 1 : 0);
    device.setParameterData(34, system.data());
}

void installCosvariFactReplies(DeviceModel &device, const CosvariFacts &facts)
{
    constexpr int kRunBlock = 38;
    ReplyData r(4, 125);
    r.byte(4, static_cast<int>(facts.runs.size()));
    for (int j = 1; j <= facts.runs.size() && j <= 3; ++j) {
        const CosvariRun &run = facts.runs[j - 1];
        const int block = 4 + kRunBlock * j - 37;
        r.text(block, run.name, 16);
        r.byte(block + 16, run.pressureType);
        r.byte(block + 17, run.meterType);
        r.real(block + 18, run.counterCalibration, false);
        r.real(block + 22, run.counterMinimum, false);
        r.real(block + 26, run.counterMaximum, false);
        r.real(block + 30, run.pressureMax, false);
        r.real(block + 34, run.differentialPressureMax, false);
    }
    r.byte(4 + 115, facts.calculation);
    r.byte(4 + 116, facts.contractHour);
    r.byte(4 + 117, facts.period);
    r.byte(4 + 118, device.identity().firmware);
    device.setParameterData(1, r.data());
    device.setParameterData(2, cosvariStatics(facts));
    device.setParameterData(4, cosvariCurrent(facts));
}

void installControllerFactReplies(DeviceModel &device, const ControllerFacts &facts)
{
    // The reply repeats the request's bytes 4..7 (0, kind, 0, record size); the
    // record follows from byte 8.
    const auto identifier = [](int kind, int size) {
        ReplyData r(4, 4 + size);
        r.byte(5, kind);
        r.byte(7, size);
        return r;
    };
    ReplyData whole = identifier(0, 14);
    whole.byte(8 + 3, device.identity().firmware);
    whole.byte(8 + 10, facts.period);
    device.setIdentifierData(0, whole.data());
    ReplyData brief = identifier(6, 7);
    brief.byte(8 + 6, facts.contractHour);
    device.setIdentifierData(6, brief.data());
}

void installFactReplies(DeviceModel &device, const ComputerFacts &facts)
{
    const DeviceIdentity &identity = device.identity();
    const FactRun firstRun = facts.runs.isEmpty() ? FactRun{} : facts.runs.front();
    device.setParameterData(1, identification(identity, facts));
    device.setParameterData(12, version(identity, facts));
    device.setParameterData(8, fixedConfiguration(identity, facts));
    device.setParameterData(34, systemParameters(identity, facts));
    device.setParameterData(28, measurementChannels(identity, facts));
    device.setParameterData(2, staticParameters(identity, facts, firstRun));
    device.setParameterData(4, instantaneousValues(identity, firstRun));
}

} // namespace qm::emulators
