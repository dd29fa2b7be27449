/*
 * Decodes facts from a channel's reply frame at offsets that vary with computer family and
 * firmware, and stores them in the ini file. StoreReplyFacts picks the writer by request letter.
 * Writers of computer facts go through writeFacts, which reloads the channel's settings
 * afterwards, while writers that compare composition values go through writeChangedComposition. A
 * V reply leaves its firmware rise in channel.work() for the next i reply to use and clear, so V
 * has to be handled before i. NormaliseCounters touches no file and rewrites the reply itself.
 */
#include "scanner/results/devicefacts.h"

#include "scanner/channel/channel.h"
#include "scanner/channel/computersettings.h"
#include "scanner/channel/groupoptions.h"
#include "scanner/paging/pagingread.h"
#include "scanner/records/boards.h"
#include "scanner/results/gasreport.h"
#include "scanner/results/replybytes.h"
#include "scanner/results/resulttexts.h"

#include <QtEndian>

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>

namespace qm::scanner {

namespace {

namespace key = ombrel::qor;
using QorWriter = ombrel::SectionWriter<ombrel::Kind::Qor>;
using QorReader = ombrel::SectionReader<ombrel::Kind::Qor>;
using StuffReader = ombrel::SectionReader<ombrel::Kind::Stuff>;
using StuffKey = ombrel::stuff::RealKey;

// A stored composition value is replaced when the device's differs by this much.
constexpr double kCompositionChange = 0.001;
// The divisor is the last field read: four bytes from 219, so 219 + 4 = 223.
constexpr int kCountersEnd = 223; // the counters and their divisor end before this reply byte

// Reply offsets move on Delvane computers and from firmware 45: names by one byte
// (and one more per run), protocol bytes by five, option bytes by six.
struct Shift {
    // Moves the first run name from byte 5 to 6 and also widens the step between runs from 17 to
    // 18, so the second name moves from 22 to 24.
    int o1 = 0;
    int o5 = 0;
    int o6 = 0;
};

// The firmware is asked of the channel, so the offsets fit the reply only when the channel already
// knows the right firmware. A Delvane gets the shift at any firmware.
Shift shiftOf(const CChannel &channel)
{
    return channel.IsDelvane() || firmwareOf(channel) >= 45 ? Shift{1, 5, 6} : Shift{};
}

int boardOf(const CChannel &channel)
{
    return channel.settings().facts.board;
}

// Reads the computer's settings back, so that the next frame uses what was written.
void rereadSettings(CChannel &channel)
{
    const auto read =
        readComputerSettings(channel.environment().ini.snapshot(), channel.computerNumber(), channel.settings(),
                             [&channel](const QString &line) { channel.PrintLog(line); });
    // A failed read leaves the previous settings in place.
    if (read)
        channel.settings() = *read;
}

void reportUnwritten(CChannel &channel)
{
    channel.PrintLog(pagingLine(text::kFactsNotWritten, channel).arg(channel.computerNumber()));
}

// Writes the facts `build` puts into the computer's section, under the file's lock
// and against the file as it is then, and reads the settings back.
void writeFacts(CChannel &channel, const std::function<void(const QorReader &current, QorWriter &facts)> &build)
{
    const int number = channel.computerNumber();
    // The builder compares against the state that update hands over, not against the channel's
    // settings, which may be older than the file.
    const bool written = channel.environment().ini.update([&](const ombrel::Ombrel &current) {
        ombrel::Batch batch;
        QorWriter facts = batch.qor(number);
        build(current.qor(number), facts);
        return batch;
    });
    if (!written)
        reportUnwritten(channel);
    // Runs after a failed write too, so the settings follow what the file holds.
    rereadSettings(channel);
}

// The composition section a run names; 0 for none.
int compositionOf(const CChannel &channel, int run)
{
    return channel.environment().ini.qor(channel.computerNumber()).read(key::stuff, run);
}

// Callers index the per-run arrays with run - 1, so this test has to come before any such access.
bool validRun(int run)
{
    return run >= 1 && run <= 3;
}

// One composition value the device reports, against the one the run uses.
struct CompositionValue {
    // Empty when the source has no such value; the stored key is then left alone.
    std::optional<double> reported;
    double stored = 0;
    double tolerance = kCompositionChange;
    const StuffKey &key;
};

// Writes the reported values that differ from the stored ones by their tolerance
// into [stuff<S>]; true when anything was written.
bool writeChangedComposition(CChannel &channel, int section, std::initializer_list<CompositionValue> values)
{
    ombrel::Batch batch;
    auto stuff = batch.stuff(section);
    for (const CompositionValue &value : values) {
        // A difference equal to the tolerance counts. With 0.001, a stored 0.600 stays for a
        // reported 0.6005 and is replaced for 0.602. With a tolerance of 0 even equal values are
        // written. A NaN on either side fails the comparison, so nothing is written for it.
        if (value.reported && std::fabs(value.stored - *value.reported) >= value.tolerance)
            stuff.write(value.key, *value.reported);
    }
    if (batch.isEmpty())
        return false;
    if (!channel.environment().ini.apply(batch))
        reportUnwritten(channel);
    // A failed apply is logged but still gives true, so StoreStaticFacts then reloads the
    // compositions from the file.
    return true;
}

// ------------------------------------------------------------ identification

// Compression kinds of the code byte; codes 7 and 10..15 leave the key alone.
std::optional<int> compressionOf(int code)
{
    // The caller also tests the code itself: 7 sets gas_blend, and 8, 9 and 12 set gost2005. Code
    // 12 therefore sets gost2005 while compress keeps its earlier value.
    switch (code) {
    case 0:
    case 2:
        return 0;
    case 1:
    case 3:
    case 5:
    case 8:
        return 1;
    case 4:
    case 6:
    case 9:
        return 2;
    default:
        return std::nullopt;
    }
}

QString substanceText(std::uint8_t options)
{
    // Bit 0 decides first and bit 6 matters here only when bit 0 is set: 0x40 is gas, 0x01
    // condensat-hand, 0x41 condensat-auto.
    if (!(options & 0x01))
        return QStringLiteral("gas");
    return options & 0x40 ? QStringLiteral("condensat-auto") : QStringLiteral("condensat-hand");
}

// The configuration date of an eeprom device, with its copies: newcfg_* after a
// firmware rise, lastcfg_* and the new-configuration mark from firmware 40 when it
// changed.
void writeConfigurationDate(QorWriter &q, const ReplyBytes &r, const Shift &s, int firmware, bool rise,
                            const QorReader &current)
{
    // The three date bytes start at 156 or 162. From firmware 45 they run year, month, day, before
    // it month, day, year: 15 March 2024 comes as 24, 3, 15 or as 3, 15, 24. The order depends on
    // the firmware alone, so a Delvane below 45 has the shifted place with the old order.
    const int at = 156 + s.o6;
    const bool yearFirst = firmware >= 45;
    const int month = r[yearFirst ? at + 1 : at];
    const int day = r[yearFirst ? at + 2 : at + 1];
    const int year = ombrel::fullYear(r[yearFirst ? at : at + 2]);
    const int hour = r[at + 3];
    bool changed = false;
    const auto put = [&](const auto &cfg, const auto &newcfg, const auto &lastcfg, int value) {
        q.write(cfg, value);
        if (rise)
            q.write(newcfg, value);
        // The comparison is with the file as it was before this batch, so each part of the date is
        // judged by its old value and only the parts that differ are rewritten.
        if (firmware >= 40 && current.read(lastcfg) != value) {
            q.write(lastcfg, value);
            changed = true;
        }
    };
    put(key::cfg_month, key::newcfg_month, key::lastcfg_month, month);
    put(key::cfg_day, key::newcfg_day, key::lastcfg_day, day);
    put(key::cfg_year, key::newcfg_year, key::lastcfg_year, year);
    put(key::cfg_hour, key::newcfg_hour, key::lastcfg_hour, hour);
    // The mark is only set here. StoreVersionFacts clears it when a V reply shows no firmware
    // rise.
    if (changed)
        q.write(key::newCnf, 1);
}

// Protocol version, options and depths of a Mirelda-protocol computer.
void writeProtocolFacts(QorWriter &q, const ReplyBytes &r, const Shift &s, int firmware, bool rise,
                        const QorReader &current)
{
    // The thresholds below are on this protocol version, not on the firmware. An option bit that
    // needs a higher version is written as false, so a stale true does not survive in the file.
    const int version = r[63 + s.o5];
    const int code = r[70 + s.o5] & 0x0F;
    const bool eeprom = version > 18 && r.bit(153 + s.o6, 0);
    q.write(key::ktr3coeff, r.bit(67 + s.o5, 2));
    // Without a compression kind the key is not written and keeps what the file has.
    if (const std::optional<int> compression = compressionOf(code))
        q.write(key::compress, *compression);
    q.write(key::req_to_sec, version >= 5);
    q.write(key::gas_blend, code == 7);
    q.write(key::gost2005, code == 8 || code == 9 || code == 12);
    q.write(key::eeprom, eeprom);
    q.write(key::no_summer_winter, version > 18 && r.bit(153 + s.o6, 1));
    q.write(key::noless25, version > 24);
    q.write(key::swap, r.bit(67 + s.o5, 3));
    q.write(key::nPlat, r[69 + s.o5]);
    // A device without the eeprom bit leaves all date keys as they were.
    if (eeprom)
        writeConfigurationDate(q, r, s, firmware, rise, current);
    q.write(key::passw_const, version > 30 && r.bit(162 + s.o6, 7));
    q.write(key::b153, r[152 + s.o6]);
    q.write(key::b163, r[162 + s.o6]);
    q.write(key::SutkiBase, r[154 + s.o6]);
    q.write(key::HourBase, r[155 + s.o6]);
    q.write(key::MesBase, r[160 + s.o6]);
}

// The index i counts runs from 0 for the reply offsets, while the keys count them from 1.
void writeRunOptions(QorWriter &q, const ReplyBytes &r, const Shift &s, int i)
{
    const int k = i + 1;
    const std::uint8_t options = r[71 + s.o5 + i];
    q.write(key::press, k, options & 0x20 ? QStringLiteral("izb") : QStringLiteral("abs"));
    q.write(key::substance, k, substanceText(options));
    // This is the byte right after the run's 16-byte name: for the second run 21 + 17 = 38 without
    // the shift, and 22 + 18 = 40 with it.
    const bool counter = r.bit(21 + s.o1 + i * (17 + s.o1), 7);
    const bool ont = r.bit(146 + s.o6 + i, 2);
    q.write(key::count, k, counter);
    q.write(key::ONT, k, ont);
    // For a run without a counter the key keeps its earlier value.
    if (counter)
        q.write(key::Ultr, k, ont);
    // Bit 6 means this only while bit 0 is clear. With both set, 0x41, it selects condensat-auto
    // in substanceText instead.
    q.write(key::gas_dens, k, (options & 0x41) == 0x40);
    // The bit in byte 153 is shared by the whole computer; the run's own bit narrows it to single
    // runs.
    q.write(key::isQ, k, r.bit(153 + s.o6, 2) && ont);
}

// The firmware text up to its first zero byte names a computer with reverse volumes.
bool namesReverseVolumes(const ReplyBytes &r, const Shift &s)
{
    // The field starts at 107, or at 113 with the shift. Cutting at the zero byte keeps leftovers
    // behind the terminator from matching.
    QByteArray text = r.bytes(107 + 6 * s.o1, 40);
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return text.contains("ostrev");
}

QString firmwareText(const ReplyBytes &r)
{
    constexpr int kWidth = 36;
    QByteArray field = r.bytes(109, kWidth);
    // Each pass cuts what the one before left, so the text ends at whichever of the two characters
    // comes first. With neither present all 36 bytes are kept.
    for (const char end : {'\r', '\0'}) {
        const qsizetype at = field.indexOf(end);
        if (at >= 0)
            field.truncate(at);
    }
    return OemFieldToText(reinterpret_cast<const std::uint8_t *>(field.constData()), static_cast<int>(field.size()));
}

// ------------------------------------------------------------ counters

// A 32-bit group of a reply field in the order the record converter leaves it:
// low byte first after the converter reversed it on a big-endian computer.
std::array<std::uint8_t, 8> eightBytes(const std::uint8_t *at, bool reversed)
{
    std::array<std::uint8_t, 8> bytes{};
    // Only the bytes inside each 32-bit half are turned; the halves keep their places. Reversed,
    // the source indexes are 3, 2, 1, 0, 7, 6, 5, 4, which is not the same as reversing all eight
    // bytes.
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = at[reversed ? (i / 4) * 4 + 3 - i % 4 : i];
    return bytes;
}

// Uses the same index mapping as eightBytes, which is its own inverse, so a value written here
// reads back unchanged with the same flag.
void putEightBytes(std::uint8_t *at, const std::array<std::uint8_t, 8> &bytes, bool reversed)
{
    for (int i = 0; i < 8; ++i)
        at[reversed ? (i / 4) * 4 + 3 - i % 4 : i] = bytes[static_cast<std::size_t>(i)];
}

std::uint32_t word32(const std::uint8_t *at, bool reversed)
{
    return reversed ? qFromBigEndian<std::uint32_t>(at) : qFromLittleEndian<std::uint32_t>(at);
}

// A counter in format 0 (signed), 1 (unsigned) or 2 (double).
double counterValue(const std::uint8_t *at, int format, bool reversed)
{
    // The same bits differ by format: all ones are -1 in format 0 and about 1.8e19 in format 1.
    // Integers beyond 2^53 lose low digits in the conversion. Formats above 2 would be taken as
    // doubles, so the caller filters them out.
    const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(eightBytes(at, reversed).data());
    switch (format) {
    case 0:
        return static_cast<double>(static_cast<std::int64_t>(bits));
    case 1:
        return static_cast<double>(bits);
    default:
        return std::bit_cast<double>(bits);
    }
}

// The field keeps the byte layout it arrived in, so whatever handles the record's byte order next
// can treat it like an untouched one.
void putDouble(std::uint8_t *at, double value, bool reversed)
{
    std::array<std::uint8_t, 8> bytes{};
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), bytes.data());
    putEightBytes(at, bytes, reversed);
}

void putFloat(std::uint8_t *at, float value, bool reversed)
{
    // For -1.0f the bits are 0xBF800000, stored as BF 80 00 00 when reversed and as 00 00 80 BF
    // otherwise.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (reversed)
        qToBigEndian(bits, at);
    else
        qToLittleEndian(bits, at);
}

// ------------------------------------------------------------ controller

struct ControllerGasOffsets {
    // Callers fill this by position, so the order density, co2, n2 must not change without them.
    int density;
    int co2;
    int n2;
};

void storeControllerComposition(CChannel &channel, const ControllerGasOffsets &at)
{
    // The controller's values belong to run 1, index 0. They are compared with the loaded
    // composition, so one that is not valid ends the work before anything is written.
    RunGasComposition &gas = channel.gasCompositions()[0];
    if (!gas.valid || channel.settings().runs[0].substance != Substance::Gas)
        return;
    const int section = compositionOf(channel, 1);
    if (section == 0)
        return;
    const ReplyBytes r(channel.GetReplyFrame());
    const bool reversed = channel.NeedsByteSwap();
    writeChangedComposition(channel, section,
                            {{r.real(at.density, reversed), gas.density, kCompositionChange, ombrel::stuff::dens},
                             {r.real(at.co2, reversed), gas.co2, kCompositionChange, ombrel::stuff::co2},
                             {r.real(at.n2, reversed), gas.n2, kCompositionChange, ombrel::stuff::n2}});
    // Reloads even when nothing was written, so the channel picks up changes made to the file in
    // the meantime.
    ReadRunGasComposition(channel);
}

// ------------------------------------------------------------ compositions

// press and dens, and for a gas co2, n2 and tsg, in this order; each value found
// replaces the run's at once, and the first missing one ends the read.
bool readComposition(const StuffReader &stuff, bool gas, RunGasComposition &into)
{
    const auto take = [&stuff](const StuffKey &key, float &value) {
        if (!stuff.has(key))
            return false;
        value = static_cast<float>(stuff.read(key));
        return true;
    };
    namespace s = ombrel::stuff;
    // When a later value is missing, the earlier ones have already been replaced. A missing co2
    // leaves new pressure and density beside the old co2, so the floats mean something only while
    // the run's valid flag is set.
    if (!take(s::press, into.atmosphericPressure) || !take(s::dens, into.density))
        return false;
    return !gas || (take(s::co2, into.co2) && take(s::n2, into.n2) && take(s::tsg, into.heatOfCombustion));
}

} // namespace

void StoreReplyFacts(CChannel &channel, const GroupOptions &options)
{
    switch (channel.request().letter) {
    case 'F':
        StoreHeatOfCombustion(channel);
        break;
    case 'i':
        StoreIdentFacts(channel);
        break;
    case 's':
        StoreStaticFacts(channel, options);
        break;
    case 'y':
        StoreSystemFacts(channel);
        break;
    case 'c':
        NormaliseCounters(channel);
        break;
    case 'N':
        StoreFixedConfigFacts(channel);
        break;
    case 'V':
        StoreVersionFacts(channel);
        break;
    case 'I':
        StoreControllerIdentFacts(channel);
        break;
    case 'S':
        StoreControllerShortIdentFacts(channel);
        break;
    case 'R':
        StoreControllerAverageFacts(channel);
        break;
    default:
        break;
    }
}

void StoreIdentFacts(CChannel &channel)
{
    const ReplyBytes r(channel.GetReplyFrame());
    const Shift s = shiftOf(channel);
    const int firmware = firmwareOf(channel);
    // Byte 4 holds several facts. For 0xC2, bit 7 makes it a Quindle, bit 6 sets ktr3coeff and the
    // low two bits give 2 runs. The Quindle bit overrides the Mirelda protocol reported by the
    // channel.
    const bool quindle = r.bit(4, 7);
    const bool mirelda = channel.IsMireldaProtocol() && !quindle;
    const bool cosvari = channel.IsCosvari();
    const int runs = r[4] & 3;
    // For a Mirelda the board is taken from this reply, because the channel's settings still hold
    // the earlier one until writeFacts has reloaded them.
    const int board = mirelda ? r[69 + s.o5] : boardOf(channel);
    const bool rise = channel.work().firmwareRise;
    writeFacts(channel, [&](const QorReader &current, QorWriter &q) {
        if (quindle) {
            q.write(key::type, QStringLiteral("quindle"));
            q.write(key::ktr3coeff, r.bit(4, 6));
        }
        if (mirelda)
            writeProtocolFacts(q, r, s, firmware, rise, current);
        if (cosvari) {
            q.write(key::nVersPO, r[122]);
            // From 30 on the Alg keys are left alone here; StoreFixedConfigFacts writes them from
            // an N reply.
            if (r[122] < 30) {
                q.write(key::Alg, 1, r[22]);
                q.write(key::Alg, 2, r[60]);
                q.write(key::Alg, 3, r[98]);
            }
        }
        // Cosvari run blocks are 38 bytes apart, the same distance as between the Alg bytes 22, 60
        // and 98.
        const int stride = cosvari ? 38 : 17 + s.o1;
        for (int i = 0; i < runs; ++i) {
            // Only the reported runs are written; names of higher runs stay in the file.
            q.writeDeviceText(key::run, i + 1, r.text(5 + s.o1 + i * stride, 16), 16);
            if (mirelda)
                writeRunOptions(q, r, s, i);
        }
        q.write(key::ostrev, namesReverseVolumes(r, s));
        q.writeDeviceText(key::versPOstr, firmwareText(r), 36);
        // Printed from the highest byte down: 78 56 34 12 at bytes 142 to 145 gives 12345678.
        if (onBoards26To29(board))
            q.write(key::CRC32, QString::asprintf("%.2X%.2X%.2X%.2X", r[145], r[144], r[143], r[142]));
        q.write(key::nrun, runs);
    });
    // Has to follow writeFacts, whose reload replaces the whole settings object and would drop
    // these bits.
    if (mirelda) {
        // Held for the viewers until the next settings read; not written.
        DeviceFacts &facts = channel.settings().facts;
        const bool from37 = r[63 + s.o5] > 36;
        facts.b153Bit04 = from37 && r.bit(152 + s.o6, 2);
        facts.b153Bit02 = from37 && r.bit(152 + s.o6, 1);
        facts.b153Bit20 = from37 && r.bit(152 + s.o6, 5);
    }
    // The rise is used up, so another i reply does not write the newcfg_* keys again before the
    // next V reply.
    channel.work().firmwareRise = false;
    ReadRunGasComposition(channel);
}

void StoreVersionFacts(CChannel &channel)
{
    if (channel.IsTarvenix())
        return;
    const ReplyBytes r(channel.GetReplyFrame());
    // Only the last two decimal digits count: 145 gives 45.
    const int firmware = r[4] % 100;
    const int held = channel.settings().facts.firmwareCopy;
    // Has to be worked out before writeFacts, which reloads the settings and with them the held
    // firmware. An equal or lower firmware is no rise.
    const bool rise = held < firmware;
    channel.work().firmwareRise = rise;
    // Below firmware 45 a Delvane has the hour and day begins one byte later and the month begin
    // two bytes later. Its day begin ends at byte 52 and its month begin starts at 54, while other
    // computers have them adjacent, at 51 and 52.
    const int e = channel.IsDelvane() ? 1 : 0;
    writeFacts(channel, [&](const QorReader &, QorWriter &q) {
        if (rise)
            q.write(key::oldVersPO, held);
        else
            q.write(key::newCnf, 0);
        q.write(key::nVersPO, firmware);
        q.write(key::b65, r[5]);
        q.write(key::NeedRpassw, r.bit(5, 4) && r.bit(8, 6));
        // From firmware 45 the year comes first in each group, and the family no longer matters.
        if (firmware >= 45) {
            q.write(key::h_beg_year, ombrel::fullYear(r[46]));
            q.write(key::h_beg_month, r[47]);
            q.write(key::h_beg_day, r[48]);
            q.write(key::h_beg_hour, r[49]);
            q.write(key::d_beg_year, ombrel::fullYear(r[50]));
            q.write(key::d_beg_month, r[51]);
            q.write(key::d_beg_day, r[52]);
            q.write(key::m_beg_year, ombrel::fullYear(r[54]));
            q.write(key::m_beg_month, r[55]);
        } else {
            q.write(key::h_beg_month, r[45 + e]);
            q.write(key::h_beg_day, r[46 + e]);
            q.write(key::h_beg_year, ombrel::fullYear(r[47 + e]));
            q.write(key::h_beg_hour, r[48 + e]);
            q.write(key::d_beg_month, r[49 + e]);
            q.write(key::d_beg_day, r[50 + e]);
            q.write(key::d_beg_year, ombrel::fullYear(r[51 + e]));
            q.write(key::m_beg_month, r[52 + 2 * e]);
            q.write(key::m_beg_year, ombrel::fullYear(r[53 + 2 * e]));
        }
    });
}

void StoreFixedConfigFacts(CChannel &channel)
{
    const ReplyBytes r(channel.GetReplyFrame());
    const int firmware = firmwareOf(channel);
    // The board comes from the settings, so it is the one stored before this reply.
    const bool boards26To29 = onBoards26To29(boardOf(channel));
    writeFacts(channel, [&](const QorReader &, QorWriter &q) {
        q.writeDeviceText(key::Zav_N, r.text(4, 16), 16);
        q.writeDeviceText(key::complname, r.text(50, 24), 24);
        q.write(key::dP_Q_min, r[firmware < 45 ? 89 : 83]);
        // Other boards get an explicit 0, which clears values left from an earlier device.
        q.write(key::OpStFXP, boards26To29 ? r[94] : 0);
        q.write(key::cmd8b96, boards26To29 ? r[95] : 0);
        for (int k = 1; k <= 3; ++k)
            q.write(key::Alg, k, r[84 + k]);
    });
}

void StoreSystemFacts(CChannel &channel)
{
    if (channel.IsTarvenix() || channel.IsCosvari())
        return;
    const ReplyBytes r(channel.GetReplyFrame());
    const int firmware = firmwareOf(channel);
    // The name moves by three bytes, a distance that Shift does not have.
    const int nameAt = channel.IsDelvane() || firmware > 44 ? 32 : 29;
    writeFacts(channel, [&](const QorReader &, QorWriter &q) {
        q.write(key::tacc, r[4]);
        if (firmware >= 39)
            q.writeDeviceText(key::name, r.text(nameAt, 16), 16);
    });
}

void StoreStaticFacts(CChannel &channel, const GroupOptions &options)
{
    const int run = channel.GetRun();
    if (channel.IsCosvari() || !validRun(run))
        return;
    const ReplyBytes r(channel.GetReplyFrame());
    const Shift s = shiftOf(channel);
    writeFacts(channel, [&](const QorReader &, QorWriter &q) {
        q.writeDeviceText(key::run, run, r.text(5 + s.o1, 16), 16);
        // Zero means izb and any other value abs.
        if (channel.IsQuindle())
            q.write(key::press, run, r[66] == 0 ? QStringLiteral("izb") : QStringLiteral("abs"));
    });

    // The run's composition against its gas-analysis report.
    const int section = compositionOf(channel, run);
    if (section == 0)
        return;
    // The path is taken after writeFacts, so it comes from the reloaded settings.
    const std::optional<GasReport> report =
        ReadGasReport(channel.settings().runs[static_cast<std::size_t>(run - 1)].gasReportPath);
    if (!report)
        return;
    // The three floats follow the run's 16-byte name: density first, then co2 and n2, four bytes
    // each.
    const int at = 21 + s.o1;
    const bool reversed = channel.NeedsByteSwap();
    const bool written =
        writeChangedComposition(channel, section,
                                {{report->co2, r.real(at + 4, reversed), options.deltaCO2, ombrel::stuff::co2},
                                 {report->n2, r.real(at + 8, reversed), options.deltaN2, ombrel::stuff::n2},
                                 {report->density(), r.real(at, reversed), options.deltaGrav, ombrel::stuff::dens}});
    if (written)
        ReadRunGasComposition(channel);
}

void StoreHeatOfCombustion(CChannel &channel)
{
    const int run = channel.GetRun();
    if (!channel.IsCosvari() || !validRun(run))
        return;
    const int section = compositionOf(channel, run);
    if (section == 0)
        return;
    ombrel::Batch batch;
    // Written without comparing, and read without byte reversal whatever the channel's byte order
    // is.
    batch.stuff(section).write(ombrel::stuff::tsg, ReplyBytes(channel.GetReplyFrame()).real(28, false));
    if (!channel.environment().ini.apply(batch))
        reportUnwritten(channel);
}

void StoreDensityFromValues(CChannel &channel)
{
    const int run = channel.GetRun();
    if (channel.IsTarvenix() || channel.IsCosvari() || !validRun(run))
        return;
    const ReplyBytes r(channel.GetReplyFrame());
    const RunGasComposition &gas = channel.gasCompositions()[static_cast<std::size_t>(run - 1)];
    // The density takes bytes 167 to 170, or 168 to 171 with the shift, so a reply longer than 172
    // bytes holds it in both layouts.
    if (!gas.valid || channel.GetRunSubstance() != Substance::Gas || !channel.RunHasGasDensity(run - 1) ||
        r.length() <= 172)
        return;
    const int section = compositionOf(channel, run);
    if (section != 0) {
        // The measured density follows the run byte, one byte later where the names are.
        const float density = r.real(167 + shiftOf(channel).o1, channel.NeedsByteSwap());
        writeChangedComposition(channel, section, {{density, gas.density, kCompositionChange, ombrel::stuff::dens}});
    }
    ReadRunGasComposition(channel);
}

// Run this once per reply. The format byte stays as it was, so a second pass would read the new
// doubles in the old format or divide them again.
void NormaliseCounters(CChannel &channel)
{
    if (!channel.request().writeToDatabase || !channel.RunIsQ())
        return;
    std::uint8_t *reply = channel.GetReplyFrame();
    if (reply[2] < kCountersEnd)
        return;
    const bool reversed = channel.NeedsByteSwap();
    // One format and one divisor serve both counters. They lie at 203 and 219, outside the two
    // eight-byte fields the loop overwrites.
    const int format = reply[203];
    const std::uint32_t divisor = word32(reply + 219, reversed);
    for (const int at : {195, 211}) {
        double value = -1;
        // An unknown format leaves -1 and a zero divisor gives 0 instead of a division. In format
        // 1 a raw 12345 with divisor 100 becomes 123.45.
        if (format <= 2)
            value = divisor == 0 ? 0.0 : counterValue(reply + at, format, reversed) / divisor;
        putDouble(reply + at, value, reversed);
    }
    if (channel.RunHasCounter() && channel.RunIsUltrasonic() && format == 255)
        putFloat(reply + 41, -1.0f, reversed);
}

void StoreControllerIdentFacts(CChannel &channel)
{
    const ReplyBytes r(channel.GetReplyFrame());
    writeFacts(channel, [&](const QorReader &, QorWriter &q) {
        // The whole byte goes into swap, where writeProtocolFacts stores a single bit.
        q.write(key::swap, r[18]);
        q.write(key::nVersPO, r[11]);
    });
}

void StoreControllerShortIdentFacts(CChannel &channel)
{
    const ReplyBytes r(channel.GetReplyFrame());
    writeFacts(channel, [&](const QorReader &, QorWriter &q) { q.write(key::KontrH, r[14]); });
}

void StoreControllerGasFacts(CChannel &channel)
{
    // Positions of density, co2 and n2; in the averages reply each of them lies one byte later.
    storeControllerComposition(channel, {63, 51, 43});
}

void StoreControllerAverageFacts(CChannel &channel)
{
    storeControllerComposition(channel, {64, 52, 44});
}

void ReadRunGasComposition(CChannel &channel)
{
    // One snapshot serves all three runs, so their values come from the same state of the file.
    const ombrel::Ombrel ini = channel.environment().ini.snapshot();
    const QorReader qor = ini.qor(channel.computerNumber());
    for (int k = 1; k <= 3; ++k) {
        RunGasComposition &gas = channel.gasCompositions()[static_cast<std::size_t>(k - 1)];
        // Cleared first, so a run that is skipped or does not fit its section cannot stay valid
        // from an earlier read.
        gas.valid = false;
        if (channel.HasGasBlend())
            continue;
        const StuffReader stuff = ini.stuff(qor.read(key::stuff, k));
        const bool gasSection = stuff.read(ombrel::stuff::substance).toUpper() == QLatin1String("GAS");
        const bool gasRun = channel.settings().runs[static_cast<std::size_t>(k - 1)].substance == Substance::Gas;
        // A gas section serves a gas run; another section a run that is not gas,
        // outside the Tarvenix family.
        const bool fits = gasSection ? gasRun : !gasRun && !channel.IsTarvenix();
        // A gas section needs five values, another section only pressure and density. A mismatch
        // leaves the old floats in place with valid false.
        if (fits)
            gas.valid = readComposition(stuff, gasSection, gas);
    }
}

} // namespace qm::scanner
