/*
 * Shows a Mirelda device's identification reply as text and lets the user correct the device's
 * clock. The firmware and the kind of device first settle the layout, that is, where fields stand
 * and how the date is ordered; each later read of the reply goes through it. The description is
 * built run by run and then for the whole device. The dialog keeps the clock as it was shown, and
 * a write sends a correction worked out from that and the typed value, not the time itself.
 */
#include "scanner/views/identification.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/requests/clockcorrection.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/fieldedits.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/identificationparts.h"
#include "scanner/views/identificationtexts.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::scanner {

namespace {

// Where the fields stand: the base layout, or the extended one, which moves them
// by these shifts.
struct Offsets {
    // Byte positions in the reply. Runs count from 1, so in the base layout the blocks start at 5,
    // 22 and 39, in the extended one at 6, 24 and 42.
    int runStride, firmware, method, setup, clock, units;
    // A run's block: its 16-byte name, then its sensor byte.
    int runBlock(int run) const { return runStride * run - 12; }
};
// The base fields join without gaps: the third run's block ends at 55, the clock takes 56 to 62
// with the contract hour last, the version 63 to 69, the method 70 and the set-up bytes 71 to 73.
constexpr Offsets kBase = {17, 63, 70, 71, 56, 98};
constexpr Offsets kExtended = {18, 68, 75, 76, 60, 104};
const Offsets &offsetsOf(bool extended) { return extended ? kExtended : kBase; }

// Base layout: byte 153 bit 0 marks an eeprom-style device from firmware 19 on.
constexpr int kEepromFlag = 153;

// Sensor byte of a run.
constexpr int kByCounter = 0x80, kLowRangeMeasured = 0x10;
// One bit per sensor, so that sensorLines can gather the sensors it lists into a mask and test
// them together.
constexpr int kPressureHart = 0x01, kTemperatureHart = 0x02, kDifferentialHart = 0x04, kLowRangeHart = 0x08;
// Set-up byte of a run.
constexpr int kCondensate = 0x01, kGaugePressure = 0x20, kAutomaticDensity = 0x40;

QString pick(bool set, QStringView whenSet, QStringView whenClear) { return (set ? whenSet : whenClear).toString(); }

// The array's own length is the limit, so a table can grow without a change here; a code past its
// end gives `other`.
template <std::size_t N>
QString codeText(const QStringView (&texts)[N], int code, QStringView other)
{
    return (code >= 0 && code < static_cast<int>(N) ? texts[code] : other).toString();
}

// asprintf reads a %s argument as UTF-8, hence the conversion; its temporary buffer lives until
// the call has returned.
QString format(const char *pattern, int number, const QString &value)
{
    return QString::asprintf(pattern, number, qUtf8Printable(value));
}

QString format(const char *pattern, const QString &value) { return QString::asprintf(pattern, qUtf8Printable(value)); }

QString sensorLine(QStringView name, bool hart) { return name.toString() + pick(hart, text::kHart, text::kAnalogue); }

// The lines of a run's sensors; `anyHart` tells whether one of those shown is HART.
QString sensorLines(int sensors, bool &anyHart)
{
    // Pressure and temperature are listed for every run; the differential bits join the mask only
    // together with their lines. A HART bit of a sensor that is not listed thus has no effect:
    // 0x84, a counter run with the differential bit set, leaves `anyHart` false.
    int shown = kPressureHart | kTemperatureHart;
    QString lines;
    if (sensors & kByCounter) {
        lines += text::kFlowByCounter;
    } else {
        lines += text::kFlowByDifferential.toString() + pick(sensors & kLowRangeMeasured, text::kMeasured, text::kNotMeasured);
    }
    lines += sensorLine(text::kSensorPressure, sensors & kPressureHart);
    lines += sensorLine(text::kSensorTemperature, sensors & kTemperatureHart);
    if (!(sensors & kByCounter)) {
        shown |= kDifferentialHart;
        // The low range has a line of its own only when it is measured; otherwise a single
        // differential sensor is named.
        if (sensors & kLowRangeMeasured) {
            shown |= kLowRangeHart;
            lines += sensorLine(text::kSensorHighDifferential, sensors & kDifferentialHart);
            lines += sensorLine(text::kSensorLowDifferential, sensors & kLowRangeHart);
        } else {
            lines += sensorLine(text::kSensorDifferential, sensors & kDifferentialHart);
        }
    }
    anyHart = (sensors & shown) != 0;
    return lines;
}

QString unitLine(const text::UnitLine &unit, std::uint8_t flag)
{
    return unit.line.toString() + pick(flag != 0, unit.set, unit.clear);
}

// Reads seven consecutive flag bytes. Six choose between two texts, zero or not; the fifth is an
// index held to 3, so a byte of 7 shows the last atmosphere unit.
QString unitLines(const std::uint8_t *units)
{
    QString lines = text::kUnitsHeading.toString();
    lines += unitLine(text::kVolumeUnit, units[0]);
    lines += unitLine(text::kDifferentialUnit, units[1]);
    lines += unitLine(text::kPressureUnit, units[2]);
    lines += unitLine(text::kTemperatureUnit, units[3]);
    lines += text::kAtmosphereUnitLine;
    lines += text::kAtmosphereUnits[std::min<int>(units[4], 3)];
    lines += unitLine(text::kViscosityUnit, units[5]);
    lines += unitLine(text::kFlowUnit, units[6]);
    return lines;
}

// The day shares its byte with the weekday, so only the low five bits are the day. `yearFirst`
// moves the date bytes alone; the time stays at bytes 3 to 5 of the clock.
DeviceClock deviceClock(const std::uint8_t *reply, MireldaIdentificationLayout layout)
{
    const std::uint8_t *clock = reply + offsetsOf(layout.extended).clock;
    DeviceClock shown;
    if (layout.yearFirst) {
        shown.year = clock[0];
        shown.month = clock[1];
        shown.day = clock[2] & 0x1F;
    } else {
        shown.month = clock[0];
        shown.day = clock[1] & 0x1F;
        shown.year = clock[2];
    }
    shown.hour = clock[3];
    shown.minute = clock[4];
    shown.second = clock[5];
    return shown;
}

// Takes the top three bits of the day byte, less one, so the result runs from -1 to 6. A byte of
// 0xAF is day 15 with weekday index 4.
int weekdayOf(const std::uint8_t *reply, MireldaIdentificationLayout layout)
{
    const std::uint8_t *clock = reply + offsetsOf(layout.extended).clock;
    return (clock[layout.yearFirst ? 2 : 1] >> 5) - 1;
}

// The time kind and the archive support are shown only in the base layout of a
// device that is not eeprom-style.
bool showsBaseOnlyLines(const std::uint8_t *reply, bool extended)
{
    // Up to firmware 18 the flag byte has no say; from 19 on its bit 0 hides these lines.
    return !extended && (reply[kBase.firmware] <= 18 || !(reply[kEepromFlag] & 1));
}

class MireldaIdentification : public ParamEditorDialog {
public:
    MireldaIdentification(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, channel.NeedsByteSwap()),
          m_layout(MireldaIdentificationLayoutOf(channel)), m_shown(deviceClock(reply(), m_layout))
    {
        setWindowTitle(QString::asprintf(text::kMireldaIdentificationTitle, address()));
        addDescription(body(), MireldaIdentificationText(reply(), m_layout));
        m_clock = addClockFields(body(), m_shown, {false, false, false, false, true, true});
    }

private:
    // The Delvane test here must agree with the one in composeWrite, as the header's length and
    // function belong to the correction bytes put there. Neither frame is bound to a run, since
    // the clock is the device's.
    WriteHeader writeHeader() const override
    {
        if (channel().IsDelvane())
            return {.length = kDelvaneClockFrameLength, .function = kDelvaneClockFrameFunction, .runBound = false};
        return {.length = kClockFrameLength, .function = kClockFrameFunction, .runBound = false};
    }

    // A field that cannot be read as 0 to 59 stops the write with false before any byte is put. A
    // Delvane frame carries minute and second together. For other devices a changed minute wins:
    // with 10:20 shown and 12:30 typed, only the step from 10 to 12 is sent and the second is not
    // read. With the minute unchanged a second correction is put, even if the second is unchanged
    // too.
    bool composeWrite(EditorWrite &write) override
    {
        std::uint8_t minute = 0, second = 0;
        if (!ReadByteField(m_clock[kClockMinute], minute, 0, 59))
            return false;
        if (channel().IsDelvane()) {
            if (!ReadByteField(m_clock[kClockSecond], second, 0, 59))
                return false;
            put(write, DelvaneClockCorrectionBytes(TypedDelvaneCorrection(m_shown.minute, m_shown.second, minute,
                                                                          second)));
            return true;
        }
        // One unit per write: the minute when it was changed, else the second.
        if (minute != m_shown.minute) {
            put(write, ClockCorrectionBytes(TypedMinuteCorrection(m_shown.minute, minute)));
            return true;
        }
        if (!ReadByteField(m_clock[kClockSecond], second, 0, 59))
            return false;
        put(write, ClockCorrectionBytes(TypedSecondCorrection(m_shown.second, second)));
        return true;
    }

    // The array's length sets how many bytes are written, so both kinds of correction share one
    // start position in the frame.
    template <std::size_t N>
    static void put(EditorWrite &write, const std::array<std::uint8_t, N> &bytes)
    {
        write.frame().putBytes(kClockCorrectionAt, bytes.data(), static_cast<int>(N));
    }

    // Must stay declared before `m_shown`: members are initialised in declaration order, and the
    // clock is decoded with this layout.
    const MireldaIdentificationLayout m_layout;
    const DeviceClock m_shown;
    ClockFields m_clock{};
};

} // namespace

// The two flags are separate. A Delvane has the extended positions at any firmware, but its date
// starts with the year only above 44; with firmware 40 it is extended and month first.
MireldaIdentificationLayout MireldaIdentificationLayoutOf(const CChannel &channel)
{
    const bool above44 = channel.settings().facts.firmware > 44;
    return {.extended = channel.IsDelvane() || above44, .yearFirst = above44};
}

// Appends to `text`, with `run` counted from 1. A run's data stand in two places: name and sensor
// byte in its block, the set-up byte in a row of one byte per run.
void MireldaRunDescription(const std::uint8_t *reply, QString &text, int run, bool extended)
{
    const Offsets &at = offsetsOf(extended);
    const std::uint8_t *block = reply + at.runBlock(run);
    const int setup = reply[at.setup + run - 1];
    const int sensors = block[16];
    text += format(text::kRunName, run, OemFieldToText16(block));
    text += format(text::kRunConfiguration, run, pick(setup & kCondensate, text::kCondensate, text::kGas));
    text += format(text::kStaticPressureKind, pick(setup & kGaugePressure, text::kGaugePressure, text::kAbsolutePressure));
    // The density line appears for condensate only; for gas the automatic bit is ignored.
    if (setup & kCondensate)
        text += format(text::kDensityInput, pick(setup & kAutomaticDensity, text::kAutomatic, text::kManual));
    text += QString::asprintf(text::kRunSensors, run);
    bool anyHart = false;
    text += sensorLines(sensors, anyHart);
    // Bits 5 and 6 of the sensor byte choose one of four wiring texts, shown only if a listed
    // sensor is HART. For 0x41 the pressure sensor is HART and the index is 2.
    if (anyHart)
        text += text::kHartWiring[(sensors >> 5) & 3];
}

QString MireldaIdentificationText(const std::uint8_t *reply, MireldaIdentificationLayout layout)
{
    const Offsets &at = offsetsOf(layout.extended);
    const int runs = reply[4] & 0x0F;
    QString text = QString::asprintf(text::kMireldaRunCount, runs);
    text += format(text::kMireldaMethod, codeText(text::kMireldaMethods, reply[at.method] & 0x0F, text::kUnknownCode));
    // The count line above prints the number as received, up to 15, but at most three runs are
    // described, as the fields after the third block belong to the device.
    for (int run = 1; run <= std::min(runs, 3); ++run)
        MireldaRunDescription(reply, text, run, layout.extended);
    // The byte after the six clock bytes holds the contract hour in its low five bits and the time
    // kind in its top bit: 0x8A is hour 10, winter time.
    const std::uint8_t hourByte = reply[at.clock + 6];
    text += QString::asprintf(text::kContractHour, hourByte & 0x1F);
    const bool baseOnly = showsBaseOnlyLines(reply, layout.extended);
    if (baseOnly)
        text += format(text::kTimeKind, pick(hourByte & 0x80, text::kWinter, text::kSummer));
    text += format(text::kWeekday, WeekdayName(weekdayOf(reply, layout)));
    const std::uint8_t *version = reply + at.firmware;
    text += QString::asprintf(text::kVersion, version[0], version[1], version[2], version[6]);
    // The index joins the low two bits of version byte 5 with the top bit of byte 4, giving 0 to
    // 7: a 2 in byte 5 and 0x80 in byte 4 make 5.
    if (baseOnly)
        text += format(text::kSupport, text::kSupportCodes[(version[5] & 3) * 2 + (version[4] >> 7)].toString());
    return text + unitLines(reply + at.units);
}

QDialog *makeMireldaIdentification(CChannel &channel, const DialogContext &context)
{
    return new MireldaIdentification(channel, context);
}

} // namespace qm::scanner
