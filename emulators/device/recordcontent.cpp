#include "emulators/device/recordcontent.h"

#include "common/datakind.h"
#include "common/timecodes.h"
#include "emulators/device/meteringpoint.h"
#include "emulators/device/recordlayouts_text.h"
#include "platform/codepage/codepage.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm::emulators {

namespace {

constexpr char kGoodMark = 0x03;
constexpr int kClockDrift = 12; // seconds a computer's clock ran fast before it was set right
constexpr double kTotalUnit = 10000.0; // a split total counts whole ten thousands

const QString kCosvari = QStringLiteral("cosvari");
const QString kCallingIn = QStringLiteral("callingin");

// A kind and its width: "string32", "gap8"; the kinds of fixed size take no width.
std::optional<RecordField> fieldOf(const QString &name, const QString &kindText)
{
    static const QRegularExpression kindWord(QStringLiteral("^([a-z+]+)([0-9]*)$"));
    static const QHash<QString, FieldKind> kinds{
        {QStringLiteral("end"), FieldKind::End},         {QStringLiteral("end+day"), FieldKind::EndWithDay},
        {QStringLiteral("minutes"), FieldKind::Minutes}, {QStringLiteral("byte"), FieldKind::Byte},
        {QStringLiteral("word"), FieldKind::Word},       {QStringLiteral("int"), FieldKind::Integer},
        {QStringLiteral("float"), FieldKind::Float},     {QStringLiteral("marked"), FieldKind::Marked},
        {QStringLiteral("text"), FieldKind::Text},       {QStringLiteral("stamp"), FieldKind::Stamp},
        {QStringLiteral("date"), FieldKind::Date},       {QStringLiteral("split"), FieldKind::Split},
        {QStringLiteral("string"), FieldKind::String},   {QStringLiteral("gap"), FieldKind::Gap},
        {QStringLiteral("clock"), FieldKind::Clock},
    };
    const QRegularExpressionMatch match = kindWord.match(kindText);
    const auto kind = kinds.constFind(match.captured(1));
    if (!match.hasMatch() || kind == kinds.constEnd())
        return std::nullopt;
    const bool sized = *kind == FieldKind::String || *kind == FieldKind::Gap;
    const int width = match.captured(2).toInt();
    if (sized != (width > 0))
        return std::nullopt;
    return RecordField{name, *kind, width};
}

std::optional<RecordDescription> parseLine(const QStringList &words)
{
    static const QRegularExpression familyWord(QStringLiteral("^([a-z]+)([0-9]*)$"));
    const QRegularExpressionMatch family = familyWord.match(words.value(0));
    if (words.size() < 4 || !family.hasMatch() ||
        (words[2] != QLatin1String("big") && words[2] != QLatin1String("little")))
        return std::nullopt;
    RecordDescription description{family.captured(1), family.captured(2).toInt(), words[1],
                                  words[2] == QLatin1String("big"), {}};
    for (const QString &word : words.mid(3)) {
        const std::optional<RecordField> field =
            fieldOf(word.section(QLatin1Char(':'), 0, 0), word.section(QLatin1Char(':'), 1));
        if (!field)
            return std::nullopt;
        description.fields.append(*field);
    }
    return description;
}

QList<RecordDescription> parseDescriptions(const QString &text)
{
    QList<RecordDescription> descriptions;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<RecordDescription> description =
            parseLine(line.split(QRegularExpression(QStringLiteral("\\s+"))));
        if (!description) {
            std::fprintf(stderr, "recordlayouts.txt: cannot read \"%s\"\n", qPrintable(line));
            std::abort();
        }
        descriptions.append(*description);
    }
    return descriptions;
}

QString familyOf(const DeviceIdentity &device)
{
    switch (device.protocol) {
    case Protocol::Mirelda:
        return device.delvane ? QStringLiteral("delvane") : QStringLiteral("mirelda");
    case Protocol::Tarvenix:
        return QStringLiteral("tarvenix");
    case Protocol::Cosvari:
        return kCosvari;
    case Protocol::Controller:
        return QStringLiteral("controller");
    }
    return {};
}

// What a value depends on: the record's stretch and place in its archive, its
// kind, and the device.
struct Sample {
    const RecordDescription &description;
    char letter;
    const Stretch &stretch;
    const StretchGas &gas;
    int position;
    const DeviceFacts &facts;
};

// Programmed parameters and other values that stay as a device was set up: the
// run, the gas and the limits of meteringpoint.h, what the device is, and its
// events.
const QHash<QString, double> &settledValues()
{
    namespace m = metering;
    static const QHash<QString, double> values{
        {QStringLiteral("density"), m::kStandardDensity},
        {QStringLiteral("co2"), m::kCarbonDioxide},
        {QStringLiteral("n2"), m::kNitrogen},
        {QStringLiteral("heat"), m::kHeatOfCombustion},
        {QStringLiteral("pipe"), m::kPipeDiameter},
        {QStringLiteral("orifice"), m::kOrificeDiameter},
        {QStringLiteral("cutoff"), m::kCutOff},
        {QStringLiteral("roughness"), m::kRoughness},
        {QStringLiteral("switchpoint"), m::kSwitchPoint},
        // The upper limits of the low and of the high differential pressure sensor.
        {QStringLiteral("lowcell"), m::kSwitchPoint},
        {QStringLiteral("highcell"), m::kDifferentialPressureMax},
        {QStringLiteral("viscosity"), m::kDynamicViscosity / m::kKgfPerSquareMetre},
        {QStringLiteral("calibration"), 1.0},
        {QStringLiteral("dpmax"), m::kDifferentialPressureMax},
        {QStringLiteral("flowmin"), m::kFlowMin},
        {QStringLiteral("flowmax"), m::kFlowMax},
        {QStringLiteral("pmin"), m::kPressureMin},
        {QStringLiteral("pmax"), m::kPressureMax},
        {QStringLiteral("tmin"), m::kTemperatureMin},
        {QStringLiteral("tmax"), m::kTemperatureMax},
        // The steels' coefficients a0, a1, a2 in 1/K, 1/K2, 1/K3.
        {QStringLiteral("orificea"), m::kOrificeSteel.a0 * 1e-6},
        {QStringLiteral("orificeb"), m::kOrificeSteel.a1 * 1e-9},
        {QStringLiteral("orificec"), m::kOrificeSteel.a2 * 1e-12},
        {QStringLiteral("pipea"), m::kPipeSteel.a0 * 1e-6},
        {QStringLiteral("pipeb"), m::kPipeSteel.a1 * 1e-9},
        {QStringLiteral("pipec"), m::kPipeSteel.a2 * 1e-12},
        {QStringLiteral("tapping"), 1},   // flange
        {QStringLiteral("alarmflow"), 3}, // the least flow still metered in an alarm
        {QStringLiteral("growth"), 5},
        {QStringLiteral("options"), 0x20},  // an orifice run, kgf/m2 and kgf/cm2
        {QStringLiteral("variant1"), 0x84}, // variant b1, the calculation method
        {QStringLiteral("variant2"), 0x02}, // variant b4
        {QStringLiteral("algorithmcode"), 0x25},
        {QStringLiteral("b153"), 0x21},
        {QStringLiteral("options2"), 0x09}, // second board variant, accumulated totals
        {QStringLiteral("b163"), 6},
        {QStringLiteral("b65"), 0x10},
        {QStringLiteral("hourbase"), 2}, // months of hours the device keeps
        {QStringLiteral("dailybase"), 4},
        {QStringLiteral("flags"), 0x20},     // of an hour: an orifice run, no events
        {QStringLiteral("dayflags"), 0x22},  // of a day: an orifice run, an alarm
        {QStringLiteral("contracthour"), 0}, // its days run from midnight, as it stamps them
        // An alarm: the pressure above its upper limit, as a Tarvenix tells it.
        {QStringLiteral("number"), 1},
        {QStringLiteral("value"), 7.625},
        // An intervention of a polled computer: the atmospheric pressure entered anew.
        {QStringLiteral("old"), 760.0},
        {QStringLiteral("new"), m::kAtmosphericPressure},
        // A day's alarm: the pressure above its upper limit for half an hour, and what
        // was counted during alarms before.
        {QStringLiteral("alarmcount"), 1},
        {QStringLiteral("situation"), 1 << 30}, // "Р > Pmax"
        {QStringLiteral("alarmduration"), 1800},
        {QStringLiteral("standardalarmend"), 27500.0},
        {QStringLiteral("energyalarmend"), 27500.0 * m::kHeatOfCombustion},
    };
    return values;
}

// The gas as an analysis gives it: mole per cent of each component, as an eeprom
// computer keeps the laboratory's and a chromatograph measures it, and what follows
// from them: the higher heat of combustion (MJ/m3), the Wobbe index, the
// compressibility at standard conditions, the density relative to air; with the
// chromatograph's oven temperature (°C) and carrier gas pressure (kPa).
const QHash<QString, double> &analysis()
{
    static const QHash<QString, double> parts{
        {QStringLiteral("ch4"), 97.578125},   {QStringLiteral("c2h6"), 0.75},
        {QStringLiteral("c3h8"), 0.125},      {QStringLiteral("ic4h10"), 0.0625},
        {QStringLiteral("nc4h10"), 0.0625},   {QStringLiteral("ic5h12"), 0.015625},
        {QStringLiteral("nc5h12"), 0.015625}, {QStringLiteral("c6"), 0.0078125},
        {QStringLiteral("he"), 0.0078125},    {QStringLiteral("n2"), metering::kNitrogen},
        {QStringLiteral("co2"), metering::kCarbonDioxide},
        {QStringLiteral("sum"), 100.0},       {QStringLiteral("higherheat"), 37.6875},
        {QStringLiteral("wobbe"), 49.875},    {QStringLiteral("zc"), 0.998},
        {QStringLiteral("relative"), 0.5703125},
        {QStringLiteral("oven"), 80.0},       {QStringLiteral("carrier"), 400.0},
    };
    return parts;
}

int alarmCode(const QString &family)
{
    if (family == kCosvari)
        return 171;
    return family == QLatin1String("tarvenix") ? 136 : 151;
}

// The values of a stretch with its gas. Names that nothing gives are 0.
double valueOf(const QString &name, const Sample &sample)
{
    const metering::RunState &state = sample.gas.state;
    const double flow = sample.gas.flow;
    const double volume = sample.gas.volume;
    if (name == QLatin1String("volume") || name == QLatin1String("standard"))
        return volume;
    if (name == QLatin1String("working"))
        return metering::workingVolume(volume, state);
    if (name == QLatin1String("energy")) // MJ
        return volume * metering::kHeatOfCombustion;
    // What the device counted since it was set going, this record's gas included.
    if (name == QLatin1String("standardend"))
        return 2'500'000.0 + volume;
    if (name == QLatin1String("energyend"))
        return (2'500'000.0 + volume) * metering::kHeatOfCombustion;
    // The half hour of a day's alarm.
    if (name == QLatin1String("alarmstandard"))
        return flow / 2.0;
    if (name == QLatin1String("alarmworking"))
        return metering::workingVolume(flow / 2.0, state);
    if (name == QLatin1String("alarmenergy"))
        return flow / 2.0 * metering::kHeatOfCombustion;
    if (name == QLatin1String("dp"))
        return state.differentialPressure;
    // The pressures a day's alarm froze were above the upper limit.
    if (name == QLatin1String("p"))
        return sample.letter == 'L' ? settledValues().value(QStringLiteral("value")) : state.pressure;
    if (name == QLatin1String("t"))
        return state.temperature;
    if (name == QLatin1String("compressibility"))
        return metering::orificeFlow(state).compressibility;
    // An archive index counts from 1.
    if (name == QLatin1String("index"))
        return sample.position + 1;
    // An alarm: the pressure (kind 0, number 1) beyond its limit, by each family's
    // code: "Давление стало выше верхнего предела измерений" of the Mirelda protocol,
    // "Девиация измерения не в норме" of a Tarvenix, a Cosvari's own 16-bit
    // "Давление больше Pmax". A Tarvenix tells with it the pressure; every other
    // family the volume it had counted by then, which its views show as the
    // alarm's volume: the total before its day and the day's gas so far, as its
    // daily totals count.
    if (name == QLatin1String("code"))
        return alarmCode(sample.description.family);
    if (name == QLatin1String("value") && sample.description.family != QLatin1String("tarvenix"))
        return 2'500'000.0 + flow * sample.stretch.begin.time().msecsSinceStartOfDay() / 3'600'000.0;
    // The parameter an alarm names (the pressure) or an intervention changed: the
    // atmospheric pressure of a polled computer, the clock of one that calls in.
    if (name == QLatin1String("kind"))
        return sample.letter != 'u' ? 0 : sample.description.family == kCallingIn ? 128 : 6;
    if (name == QLatin1String("firmware"))
        return sample.facts.firmware;
    if (name == QLatin1String("board"))
        return sample.facts.board;
    const bool analysed = sample.letter == 'F' || DataKind::isControllerLetter(sample.letter);
    if (analysed && analysis().contains(name))
        return analysis().value(name);
    return settledValues().value(name, 0.0);
}

// The texts of a Russian device: the run and the station as the operators name
// them, the standard of the gas's properties its calculation follows.
QString textOf(const QString &name, const DeviceFacts &facts)
{
    if (name == QLatin1String("run"))
        return QStringLiteral("Нитка 1");
    if (name == QLatin1String("computer"))
        return QStringLiteral("ГРС");
    if (name == QLatin1String("algorithm"))
        return QStringLiteral("ГОСТ 30319");
    if (name == QLatin1String("serial"))
        return QString::number(facts.serial);
    if (name == QLatin1String("version"))
        return QStringLiteral("%1.%2").arg(facts.firmware).arg(facts.board);
    return {};
}

// The dates a static record tells, counted back from when it was read: the last
// configuration a week before, the first hours and days the archives hold.
QDateTime dateOf(const QString &name, const Stretch &stretch)
{
    const QDate day = stretch.begin.date();
    if (name == QLatin1String("configured"))
        return QDateTime(day.addDays(-7), QTime(9, 0));
    if (name == QLatin1String("hourlybegin"))
        return QDateTime(day.addMonths(-2), QTime(0, 0));
    return QDateTime(day.addMonths(-4), QTime(0, 0));
}

QByteArray floatBytes(double value, bool bigEndian, bool marked)
{
    auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    if (marked)
        bits = (bits & ~0x03u) | kGoodMark;
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[bigEndian ? 3 - i : i] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

QByteArray integerBytes(long value, int width, bool bigEndian)
{
    QByteArray bytes(width, '\0');
    for (int i = 0; i < width; ++i)
        bytes[bigEndian ? width - 1 - i : i] = static_cast<char>(static_cast<unsigned long>(value) >> (8 * i));
    return bytes;
}

QByteArray splitBytes(double total, bool bigEndian)
{
    const double whole = std::floor(total / kTotalUnit);
    return integerBytes(std::lround(whole), 4, bigEndian) + floatBytes(total - whole * kTotalUnit, bigEndian, false);
}

QByteArray endBytes(const Stretch &stretch, bool markDay)
{
    const QTime end = stretch.end.time();
    int hour = end.hour();
    if (markDay && stretch.end.date() > stretch.begin.date())
        hour |= 0x80;
    QByteArray bytes;
    for (const int value : {hour, end.minute(), end.second()})
        bytes.append(static_cast<char>(value));
    return bytes;
}

QByteArray stampBytes(const QDateTime &time)
{
    return DeviceMinutes::pack(time).value_or(QByteArray(3, '\0'));
}

// The time of day of an intervention on the clock: what the clock showed before it
// was set right ("old"), or after.
QByteArray clockBytes(const QString &name, const Stretch &stretch)
{
    const QTime time = stretch.begin.time().addSecs(name == QLatin1String("old") ? kClockDrift : 0);
    QByteArray bytes;
    for (const int value : {time.hour(), time.minute(), time.second(), 0})
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Devices keep their texts in code page 866.
QByteArray stringBytes(const QString &text, int width)
{
    QByteArray bytes = codepage::toCp866(text).left(width);
    return bytes + QByteArray(width - bytes.size(), '\0');
}

QByteArray fieldBytes(const RecordField &field, const Sample &sample, const Stretch &stretch, bool bigEndian)
{
    switch (field.kind) {
    case FieldKind::End:
    case FieldKind::EndWithDay:
        return endBytes(stretch, field.kind == FieldKind::EndWithDay);
    case FieldKind::Minutes:
        return QByteArray(1, static_cast<char>(std::min<qint64>(stretch.begin.secsTo(stretch.end) / 60, 255)));
    case FieldKind::Byte:
        return QByteArray(1, static_cast<char>(int(valueOf(field.name, sample))));
    case FieldKind::Text:
        return QByteArray(field.bytes(), ' ');
    case FieldKind::Word:
    case FieldKind::Integer:
        return integerBytes(std::lround(valueOf(field.name, sample)), field.bytes(), bigEndian);
    case FieldKind::Float:
    case FieldKind::Marked:
        return floatBytes(valueOf(field.name, sample), bigEndian, field.kind == FieldKind::Marked);
    case FieldKind::Stamp:
        return stampBytes(stretch.begin) + static_cast<char>(stretch.begin.time().second());
    case FieldKind::Date:
        return stampBytes(dateOf(field.name, stretch));
    case FieldKind::Split:
        return splitBytes(valueOf(field.name, sample), bigEndian);
    case FieldKind::String:
        return stringBytes(textOf(field.name, sample.facts), field.width);
    case FieldKind::Clock:
        return clockBytes(field.name, stretch);
    case FieldKind::Gap:
        break;
    }
    return QByteArray(field.bytes(), '\0');
}

} // namespace

int RecordField::bytes() const
{
    switch (kind) {
    case FieldKind::End:
    case FieldKind::EndWithDay:
    case FieldKind::Date:
        return 3;
    case FieldKind::Minutes:
    case FieldKind::Byte:
        return 1;
    case FieldKind::Word:
        return 2;
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Text:
    case FieldKind::Marked:
    case FieldKind::Stamp:
    case FieldKind::Clock:
        return 4;
    case FieldKind::Split:
        return 8;
    case FieldKind::String:
    case FieldKind::Gap:
        return width;
    }
    return 0;
}

int RecordDescription::bytes() const
{
    int total = 0;
    for (const RecordField &field : fields)
        total += field.bytes();
    return total;
}

std::optional<int> RecordDescription::stampAt() const
{
    int at = 0;
    for (const RecordField &field : fields) {
        if (field.kind == FieldKind::Stamp)
            return at;
        at += field.bytes();
    }
    return std::nullopt;
}

const QList<RecordDescription> &recordDescriptions()
{
    static const QList<RecordDescription> descriptions = parseDescriptions(QString::fromUtf8(kRecordLayoutsText));
    return descriptions;
}

std::optional<RecordDescription> describedRecord(const QString &family, int firmware, char letter)
{
    for (const RecordDescription &description : recordDescriptions()) {
        if (description.family == family && firmware >= description.fromFirmware &&
            description.letters.contains(QLatin1Char(letter)))
            return description;
    }
    return std::nullopt;
}

std::optional<RecordDescription> describedRecord(const DeviceIdentity &device, char letter)
{
    return describedRecord(familyOf(device), device.firmware, letter);
}

QByteArray generatedContent(const RecordDescription &description, char letter, const Stretch &stretch,
                            const StretchGas &gas, int position, const DeviceFacts &facts, bool bigEndian)
{
    const Sample sample{description, letter, stretch, gas, position, facts};
    QByteArray content;
    for (const RecordField &field : description.fields)
        content += fieldBytes(field, sample, stretch, bigEndian);
    return content;
}

QByteArray generatedContent(const DeviceIdentity &device, char letter, const Stretch &stretch, const StretchGas &gas,
                            int position, int size)
{
    const std::optional<RecordDescription> description = describedRecord(device, letter);
    if (!description || description->bytes() != size)
        return {};
    // A device that sends its values low byte first (swap) does so with these too.
    const bool bigEndian = description->bigEndian && device.bigEndian;
    return generatedContent(*description, letter, stretch, gas, position, {device.firmware, device.platform, 0},
                            bigEndian);
}

std::optional<double> fieldValue(const RecordDescription &description, const QByteArray &content, const QString &name,
                                 bool bigEndian)
{
    int at = 0;
    for (const RecordField &field : description.fields) {
        if (field.name != name) {
            at += field.bytes();
            continue;
        }
        if (field.bytes() != 4 || content.size() < at + 4)
            return std::nullopt;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= std::uint32_t(std::uint8_t(content[at + (bigEndian ? 3 - i : i)])) << (8 * i);
        switch (field.kind) {
        case FieldKind::Float:
        case FieldKind::Marked:
            return double(std::bit_cast<float>(bits));
        case FieldKind::Integer:
            return double(std::int32_t(bits));
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace qm::emulators
