/*
 * Puts a device's log of changed parameters into words: for a parameter code, one set of functions
 * gives the name and another the text of the old or new value. Names come from lookup tables, with
 * flags or the value bytes settling those that vary. Values arrive as raw bytes whose meaning
 * depends wholly on the code, so each device type has its own chain of tests, and the earlier
 * tests win. The Tarvenix, Quindle and Brastow types share a common tail of codes, while Mirelda
 * alone may use swapped byte order. The value pointers are read without checks and should point at
 * four bytes.
 */
#include "scanner/views/interventiontexts.h"

#include "common/interventiontables.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/fieldformat.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <iterator>

namespace qm::scanner {

using namespace interventions;

namespace {

// Null means that the code is not in the table, which lets callers try another table or a fallback
// text.
template <std::size_t N> const char *nameOf(const ParamName (&names)[N], int code)
{
    const auto found =
        std::find_if(std::begin(names), std::end(names), [code](const ParamName &n) { return n.code == code; });
    return found == std::end(names) ? nullptr : found->name;
}

// Returns the whole entry, since the caller's flag still has to choose between its two names.
template <std::size_t N> const VariantName *variantOf(const VariantName (&names)[N], int code)
{
    const auto found =
        std::find_if(std::begin(names), std::end(names), [code](const VariantName &n) { return n.code == code; });
    return found == std::end(names) ? nullptr : found;
}

// An unknown byte gives an empty word, not null, so composedName can append the result without a
// test.
template <std::size_t N> const char *wordOf(const ByteWord (&words)[N], int byte)
{
    const auto found =
        std::find_if(std::begin(words), std::end(words), [byte](const ByteWord &w) { return w.byte == byte; });
    return found == std::end(words) ? "" : found->word;
}

// The word of a byte counting from 0; the last word stands for every byte past it.
template <std::size_t N> QString byteWord(const char *const (&words)[N], int byte)
{
    // With three words, bytes 0, 1 and 2 pick their own and 7 picks the third. The table must have
    // at least one entry.
    return QString::fromUtf8(words[std::min<std::size_t>(static_cast<std::size_t>(byte), N - 1)]);
}

QString fromName(const char *name)
{
    return name ? QString::fromUtf8(name) : QString();
}

bool within(int code, int low, int high)
{
    return code >= low && code <= high;
}

bool oneOf(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A little-endian field, as the Tarvenix family and Cosvari store values.
std::uint32_t littleEndian32(const std::uint8_t *v)
{
    // The top byte is widened to unsigned before the shift, so a value of 0x80 or more does not
    // land in the sign bit of an int.
    return v[0] | v[1] << 8 | v[2] << 16 | static_cast<std::uint32_t>(v[3]) << 24;
}

std::uint32_t bigEndian32(const std::uint8_t *v)
{
    return static_cast<std::uint32_t>(v[0]) << 24 | v[1] << 16 | v[2] << 8 | v[3];
}

QString unsigned16(const std::uint8_t *v)
{
    return QString::number(v[0] | v[1] << 8);
}

QString byteNumber(const std::uint8_t *v)
{
    return QString::number(v[0]);
}

QString nameText(const std::uint8_t *v)
{
    return OemFieldToText(v, 4);
}

QString timeText(const std::uint8_t *v)
{
    return QString::asprintf("%.2d:%.2d:%.2d", v[0], v[1], v[2]);
}

QString dateText(const std::uint8_t *v)
{
    // The first byte is the month and the second the day: 3, 15, 24 shows as "15.03.24".
    return QString::asprintf("%.2d.%.2d.%.2d", v[1], v[0], v[2]);
}

QString either(bool nonZero, const char *yes, const char *no)
{
    return QString::fromUtf8(nonZero ? yes : no);
}

// What the three Tarvenix-family types show alike; empty for the codes they differ in.
QString tarvenixCommonValue(int code, const std::uint8_t *v)
{
    // Callers test their own codes before coming here, and a code that matches nothing in this
    // function ends as an empty text.
    if (code == 0)
        return nameText(v);
    if (within(code, 1, 11) || within(code, 132, 137))
        return FormatFloatAuto(v, false);
    if (code == 128)
        return timeText(v);
    if (code == 129)
        return dateText(v);
    if (code == 130 || code == 131)
        return byteNumber(v);
    return {};
}

QString hexBytes(const std::uint8_t *v)
{
    return QString::asprintf("%.2X %.2X %.2X %.2X", v[0], v[1], v[2], v[3]);
}

QString mireldaUserChange(const std::uint8_t *v, ValueColumn column)
{
    // The two columns hold different things for this code: the old one a name, the new one an
    // action in byte 0 with, for action 2, the changed item in byte 1.
    if (column == ValueColumn::Old)
        return nameText(v);
    switch (v[0]) {
    case 0:
        return QString::fromUtf8(kUserAdded);
    case 1:
        return QString::fromUtf8(kUserRemoved);
    case 2:
        // The mask limits the index to 0..15, so kUserItems needs sixteen entries.
        return QString::fromUtf8(kUserItems[v[1] & 0x0F]);
    default:
        return QString::fromUtf8(kUserChanged);
    }
}

// The Mirelda codes whose value is a float as it stands.
bool mireldaFloat(int code)
{
    return oneOf(code, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 19, 22, 24, 37, 129, 132, 138, 142, 143, 201}) ||
           within(code, 48, 60) || within(code, 147, 150) || within(code, 153, 162) || within(code, 168, 177) ||
           within(code, 181, 185) || within(code, 203, 205);
}

// Coefficients that the devices keep scaled down.
double coefficientScale(int code)
{
    if (code == 20 || code == 33)
        return 1e6;
    if (code == 21 || code == 34)
        return 1e9;
    if (code == 23 || code == 35)
        return 1e12;
    return 0;
}

// Call it only for codes that mireldaWordCode accepts, because the default branch treats whatever
// is left as 133..137. Passing byte != 0 folds any nonzero byte into index 1.
QString mireldaWord(int code, int byte)
{
    switch (code) {
    case 38:
        return byteWord(kOntKinds, byte != 0);
    case 39:
        return byteWord(kItabarModels, byte);
    case 40:
        return byteWord(kProbeWidths, byte);
    case 41:
        return byteWord(kPressureUnits, byte != 0);
    case 42:
        return byteWord(kDifferentialUnits, byte != 0);
    case 43:
        return byteWord(kAtmosphereUnits, byte);
    case 44:
        return byteWord(kStaticPressureKinds, byte != 0);
    case 139:
        return byteWord(kMeasuringMethods, byte);
    case 141:
        return byteWord(kOdorantControl, byte != 0);
    case 189:
        return byteWord(kModbusByteOrders, byte);
    case 190:
        return byteWord(kModbusModes, byte != 0);
    case 194:
        return byteWord(kReplyByteOrders, byte != 0);
    case 206:
        return byteWord(kUltrasonicMeters, byte);
    case 207:
        return byteWord(kBaudRates, byte);
    default:
        return byteWord(kCharacteristicUse, byte != 0); // 133..137
    }
}

// Must list the same codes as mireldaWord: one missing here never reaches its words, and one
// missing there gets those of the default branch.
bool mireldaWordCode(int code)
{
    return oneOf(code, {38, 39, 40, 41, 42, 43, 44, 139, 141, 189, 190, 194, 206, 207}) || within(code, 133, 137);
}

// Pieces of the composed Mirelda names.
QString composedName(const char *base, std::initializer_list<const char *> pieces)
{
    QString name = QString::fromUtf8(base);
    for (const char *piece : pieces)
        name += QString::fromUtf8(piece);
    return name;
}

} // namespace

QString TarvenixParamNames(int code)
{
    return fromName(nameOf(kTarvenixParamNames, code));
}

QString QuindleParamNames(int code, bool ktr3coeff)
{
    // The chosen coefficient table is searched first, then the extra names, then the Tarvenix
    // ones, so an entry in an earlier table hides the same code further on.
    if (const char *name = nameOf(ktr3coeff ? kQuindleKtr3Names : kQuindleKtrNames, code))
        return QString::fromUtf8(name);
    if (const char *name = nameOf(kQuindleExtraNames, code))
        return QString::fromUtf8(name);
    return TarvenixParamNames(code);
}

QString BrastowParamNames(int code)
{
    return fromName(nameOf(kBrastowParamNames, code));
}

QString CosvariParamNames(int code, bool gost2005)
{
    // Code 19 has two names and is settled by the flag before the table is searched. A code found
    // nowhere still gets a text with its number, unlike the Tarvenix and Brastow names, which come
    // back empty.
    if (code == 19)
        return QString::fromUtf8(gost2005 ? kCosvariGost2005Name.name : kCosvariRoughnessName.name);
    if (const char *name = nameOf(kCosvariParamNames, code))
        return QString::fromUtf8(name);
    return QString::asprintf(kCosvariCodeOnly, code);
}

QString MireldaParamNames(int code, const std::uint8_t *oldValue, const std::uint8_t *newValue,
                          const MireldaNameFlags &flags)
{
    // The three variant tables are tried before the plain one, each with its own flag, so a code
    // listed in one of them never gets to the composed names below.
    if (const VariantName *v = variantOf(kMireldaGost2005Names, code))
        return QString::fromUtf8(flags.gost2005 ? v->holds : v->otherwise);
    if (const VariantName *v = variantOf(kMireldaVersion38Names, code))
        return QString::fromUtf8(flags.version38OrBoard21 ? v->holds : v->otherwise);
    if (const VariantName *v = variantOf(kMireldaCounterNames, code))
        return QString::fromUtf8(flags.counterRun ? v->holds : v->otherwise);
    const char *base = nameOf(kMireldaParamNames, code);
    if (!base)
        return QString::asprintf(kMireldaCodeOnly, code);
    switch (code) {
    case 144:
        // The channel is read from the side that shows no number. For 144 and 179 that is the old
        // value and for 145 and 180 the new one; MireldaParamValueText shows the word for
        // measurement there and the constant in the other column.
        return composedName(base, {wordOf(kConstantChannels, oldValue[0]), wordOf(kSetOnConstant, oldValue[1])});
    case 145:
        return composedName(base, {wordOf(kConstantChannels, newValue[0]), wordOf(kTakenOffConstant, newValue[1])});
    case 146:
        return composedName(base, {wordOf(kCalibratedChannels, oldValue[0])});
    case 151:
        return composedName(base, {wordOf(kZeroedChannels, oldValue[0])});
    case 178:
        return composedName(base, {wordOf(kConverterChannels, oldValue[0])});
    case 179:
        return composedName(base, {wordOf(kFixedChannels, oldValue[0]), kOnConstant});
    case 180:
        return composedName(base, {wordOf(kFixedChannels, newValue[0]), kOffConstant});
    case 207:
        // Here the channel is in byte 1, as byte 0 holds the index of the baud rate. Numbers above
        // 6 stand for the ultrasonic link.
        return composedName(base, {oldValue[1] <= 6 ? wordOf(kLinkChannels, oldValue[1]) : kUltrasonicLink});
    default:
        return QString::fromUtf8(base);
    }
}

QString TarvenixParamValueText(int code, const std::uint8_t *value)
{
    if (code == 12)
        return either(value[0] != 0, kFlanged, kCorner);
    if (within(code, 13, 17))
        return unsigned16(value);
    return tarvenixCommonValue(code, value);
}

QString QuindleParamValueText(int code, const std::uint8_t *value)
{
    if (within(code, 19, 25))
        return FormatFloatAuto(value, false);
    if (code == 18)
        return either(value[0] != 0, kAbsolute, kGauge);
    if (code == 138)
        return either(value[0] != 0, kSleepOff, kSleepOn);
    // The Quindle codes add to the Tarvenix ones, so whatever is not handled above is passed on.
    return TarvenixParamValueText(code, value);
}

QString BrastowParamValueText(int code, const std::uint8_t *value)
{
    if (code == 12)
        return QString::fromUtf8(value[0] == 0 ? kCorner : value[0] == 1 ? kFlanged : kThreeRadius);
    // Codes 15 and 16 are floats here but 16-bit numbers in TarvenixParamValueText, which is why
    // the last step goes to the common values and not to that function.
    if (oneOf(code, {15, 16, 18}) || within(code, 20, 25))
        return FormatFloatAuto(value, false);
    if (code == 19) {
        const float heat = std::bit_cast<float>(littleEndian32(value));
        // The sign carries a meaning of its own: a value of -1 shows the word for the lower heat,
        // 0 the one for the higher heat, and 35.5 is shown as a number.
        if (heat < 0)
            return QString::fromUtf8(kLowerHeat);
        return heat == 0 ? QString::fromUtf8(kHigherHeat) : FormatFloatAuto(value, false);
    }
    if (within(code, 26, 30))
        return unsigned16(value);
    return tarvenixCommonValue(code, value);
}

QString CosvariParamValueText(int code, const std::uint8_t *value)
{
    if (code == 0)
        return nameText(value);
    // The ranges here and the cases below must not overlap, as a code matched here never gets to
    // the switch.
    if (within(code, 1, 7) || oneOf(code, {11, 19, 22, 24}) || within(code, 41, 44) || within(code, 145, 156))
        return FormatFloatAuto(value, false);
    if (const double scale = coefficientScale(code))
        return FormatFloatAuto(value, false, scale);
    switch (code) {
    case 12:
        return either(value[0] != 0, kFlanged, kCorner);
    case 28:
    case 29:
        // The order is month, day, hour: bytes 4, 1, 10 give "1.04 10:00", with the minutes fixed
        // at 00.
        return QString::asprintf("%d.%.2d %.2d:00", value[1], value[0], value[2]);
    case 32:
    case 131:
        return byteNumber(value);
    case 40:
        // A byte past the table gives an empty text here, where byteWord would repeat the last
        // word.
        return value[0] < std::size(kCosvariModes) ? QString::fromUtf8(kCosvariModes[value[0]]) : QString();
    case 49:
        return QString::asprintf("scr:%02X spd:%02X num:%02X psw:%02X", value[3], value[2], value[1], value[0]);
    case 128:
        return timeText(value);
    case 129:
        return dateText(value);
    case 144:
        // Nonzero means gauge pressure here, the reverse of Quindle code 18, where nonzero means
        // absolute.
        return either(value[0] != 0, kGauge, kAbsolute);
    default:
        break;
    }
    if (within(code, 140, 143))
        return QString::asprintf("%02X %02X %02X %02X", value[0], value[1], value[2], value[3]);
    return {};
}

QString MireldaParamValueText(int code, const std::uint8_t *value, ValueColumn column, bool swap)
{
    // Floats, scaled coefficients and word codes are sorted out before the switch. Code 129 is
    // among the floats, although the other device types use it for a date.
    if (mireldaFloat(code))
        return FormatFloatAuto(value, swap);
    if (const double scale = coefficientScale(code))
        return FormatFloatAuto(value, swap, scale);
    if (mireldaWordCode(code))
        return mireldaWord(code, value[0]);
    const bool old = column == ValueColumn::Old;
    switch (code) {
    case 0:
    case 10:
        return nameText(value);
    case 12:
        return either(value[0] != 0, kFlanged, kCorner);
    case 15:
        return mireldaUserChange(value, column);
    case 16:
        // Printed from the last byte to the first whatever swap says: 78 56 34 12 (hex) gives
        // "12345678".
        return QString::asprintf("%.2X%.2X%.2X%.2X", value[3], value[2], value[1], value[0]);
    case 32:
    case 61:
    case 62:
    case 63:
    case 64:
    case 130:
    case 131:
    case 199:
        return byteNumber(value);
    case 36:
    case 46:
    case 47:
    case 200: {
        const std::uint32_t count = littleEndian32(value);
        // The same four bytes are read from either end: 01 02 00 00 is 513 unswapped, and 00 00 02
        // 01 is 513 swapped.
        return QString::number(swap ? bigEndian32(value) : count);
    }
    case 45:
        return {}; // the read password is never shown
    case 128:
        return timeText(value);
    case 144:
    case 179:
        return old ? QString::fromUtf8(kMeasurement) : FormatFloatAuto(value, swap);
    case 145:
    case 180:
        return old ? FormatFloatAuto(value, swap) : QString::fromUtf8(kMeasurement);
    case 146:
    case 151:
    case 152:
        // For 146 and 151 the channel is already part of the name, taken from the old value's
        // first byte, so both columns stay empty.
        return {};
    case 178:
        // The old value's first byte is the channel that MireldaParamNames puts in the name, so no
        // number is shown for it.
        return old ? QString() : FormatInt32(value, swap);
    case 186:
    case 187:
    case 188:
        return FormatInt32(value, swap);
    case 193:
    case 195:
    case 196:
    case 197:
        return QString::asprintf("%.2X", value[0]);
    default:
        // A code with no rule of its own still shows its four raw bytes, so the entry is not lost.
        return hexBytes(value);
    }
}

} // namespace qm::scanner
