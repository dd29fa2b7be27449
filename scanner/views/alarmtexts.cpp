/*
 * Turns the numeric alarm codes of Tarvenix, Mirelda and Cosvari computers into display text. Each
 * public function looks its code up in a table of that device, and the entry names the arguments
 * its format takes. The switches then pass exactly those arguments, so an entry's args and its
 * placeholders must agree. Codes without an entry still give a text that holds the number.
 */
#include "scanner/views/alarmtexts.h"

#include "common/alarmtables.h"
#include "scanner/frames/fieldtext.h"

#include <algorithm>
#include <iterator>

namespace qm::scanner {

using namespace alarms;

// The clamped lookups end at the last entry, so a table of another length would change which name
// an index beyond it gets.
static_assert(std::size(kMireldaInputNames) == 49);
static_assert(std::size(kReinitObjectNamesOld) == 11);
static_assert(std::size(kReinitObjectNames) == 44);
static_assert(std::size(kCosvariAlarms) * 2 == 110);

namespace {

// An entry of a table whose index is clamped to its last entry.
template <std::size_t N> const char *clampedName(const char *const (&names)[N], int index)
{
    // With 49 names, index -1 gives entry 0 and index 60 gives entry 48.
    return names[std::clamp(index, 0, static_cast<int>(N) - 1)];
}

// An entry of a table, empty outside it.
template <std::size_t N> const char *nameOrEmpty(const char *const (&names)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? names[index] : "";
}

// Searches in table order and returns the first match, or nullptr, which callers must test for.
template <typename Entry, std::size_t N> const Entry *findCode(const Entry (&entries)[N], int code)
{
    const auto found =
        std::find_if(std::begin(entries), std::end(entries), [code](const Entry &e) { return e.code == code; });
    return found == std::end(entries) ? nullptr : found;
}

// UTF-8 because QString::asprintf reads %s arguments as UTF-8. Callers use constData() of the
// temporary within the same expression, while it still exists.
QByteArray floatText(const std::uint8_t *value, bool swap)
{
    return FormatFloatAuto(value, swap).toUtf8();
}

// The text of a Mirelda code from its table entry.
QString mireldaTableText(const MireldaAlarm &alarm, int point, const std::uint8_t *value,
                         const MireldaAlarmFlags &flags)
{
    // Stays true for entries without a choice, so `otherwise` is used only when the entry names a
    // condition and that condition is false.
    bool first = true;
    switch (alarm.choice) {
    case MireldaChoice::None:
        break;
    case MireldaChoice::CounterRun:
        first = flags.counterRun;
        break;
    case MireldaChoice::CompressOff:
        first = flags.compressOff;
        break;
    case MireldaChoice::Platform21:
        first = flags.platform == 21;
        break;
    }
    const char *format = first ? alarm.text : alarm.otherwise;
    const QByteArray pointName(clampedName(kMireldaInputNames, point));
    // Clamped just as the name is, so the number and the name stand for the same entry.
    const int index = std::clamp(point, 0, static_cast<int>(std::size(kMireldaInputNames)) - 1);
    switch (alarm.args) {
    case MireldaArgs::None:
        // Not run through asprintf, so a percent sign in such a text stays as it is.
        return QString::fromUtf8(format);
    case MireldaArgs::Point:
        return QString::asprintf(format, pointName.constData());
    case MireldaArgs::Value:
        return QString::asprintf(format, floatText(value, flags.swap).constData());
    case MireldaArgs::PointValue:
        return QString::asprintf(format, pointName.constData(), floatText(value, flags.swap).constData());
    case MireldaArgs::Index:
        return QString::asprintf(format, index);
    case MireldaArgs::IndexValue:
        return QString::asprintf(format, index, floatText(value, flags.swap).constData());
    case MireldaArgs::CounterFault:
        // Here `point` selects a fault name instead of an input; outside the table the name is
        // empty, not the nearest one.
        return QString::asprintf(format, nameOrEmpty(kCounterLineFaultNames, point));
    }
    return {};
}

// Code 15: an eeprom computer reinitialised something; any other got warmer.
QString mireldaReinitText(int point, int runByte, const std::uint8_t *value, const MireldaAlarmFlags &flags)
{
    if (!flags.eeprom)
        return QString::fromUtf8(kMireldaTemperatureAboveMinus40);
    // The two name tables differ in length: point 20 is clamped to entry 10 in the old one but has
    // its own entry in the other.
    if (!flags.noless25)
        return QString::asprintf(kMireldaReinit, clampedName(kReinitObjectNamesOld, point));
    const char *object = clampedName(kReinitObjectNames, point);
    // A run byte of 255 selects the text without a value; any other has the float at `value`
    // added.
    if (runByte == 255)
        return QString::asprintf(kMireldaReinit, object);
    return QString::asprintf(kMireldaReinitVolume, object, floatText(value, flags.swap).constData());
}

} // namespace

// The formats take the code as their first argument, so no prefix is added. `value` is read only
// for entries that show a value, a report kind or a system state.
QString TarvenixAlarmText(int code, int input, const std::uint8_t *value)
{
    const TarvenixAlarm *alarm = findCode(kTarvenixAlarms, code);
    if (!alarm)
        return QString::asprintf(kTarvenixCodeOnly, code);
    const char *inputName = nameOrEmpty(kTarvenixInputNames, input);
    switch (alarm->args) {
    case TarvenixArgs::None:
        return QString::asprintf(alarm->format, code);
    case TarvenixArgs::Input:
        return QString::asprintf(alarm->format, code, inputName);
    case TarvenixArgs::InputValue:
        return QString::asprintf(alarm->format, code, inputName, floatText(value, false).constData());
    case TarvenixArgs::ReportKind:
        // The remainder keeps the index within 0 to 2: a byte of 4 selects entry 1.
        return QString::asprintf(alarm->format, code, kTarvenixReportKinds[value[0] % 3]);
    case TarvenixArgs::SystemState:
        return QString::asprintf(alarm->format, code, nameOrEmpty(kTarvenixSystemStates, value[0]));
    }
    return {};
}

// Codes 7 and 15 are handled before the table lookup, as their texts depend on more than an entry
// can express. `value` must point to at least four bytes for a code without an entry, since they
// are printed raw.
QString MireldaAlarmText(int code, int point, int runByte, const std::uint8_t *value, const MireldaAlarmFlags &flags)
{
    if (code == 7) {
        const char *reason =
            value[0] < std::size(kMireldaStartReasons) ? kMireldaStartReasons[value[0]] : kMireldaUnknownStart;
        return QString::asprintf(kMireldaStartPrefix, code, reason);
    }
    const QString prefix = QString::asprintf(kMireldaCodePrefix, code);
    if (code == 15)
        return prefix + mireldaReinitText(point, runByte, value, flags);
    if (const MireldaAlarm *alarm = findCode(kMireldaAlarms, code))
        return prefix + mireldaTableText(*alarm, point, value, flags);
    return QString::asprintf(kMireldaUnknownCode, code, clampedName(kMireldaInputNames, point), value[0], value[1],
                             value[2], value[3]);
}

// Bit 0x80 tells the start of an alarm from its end, and both share one entry. Code 0x85 looks up
// 5 and takes the start text, code 0x05 the end text. The prefix shows the code with the bit still
// in it, here 133.
QString CosvariAlarmText(int code)
{
    const QString prefix = QString::asprintf(kCosvariCodePrefix, code);
    const CosvariAlarm *alarm = findCode(kCosvariAlarms, code & ~0x80);
    if (!alarm)
        return prefix;
    return prefix + QString::fromUtf8((code & 0x80) ? alarm->start : alarm->end);
}

} // namespace qm::scanner
