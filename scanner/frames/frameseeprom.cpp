// Frames of eeprom devices (and of calling-in controllers, which count as such).
// The main table serves every device; the seconds table serves devices that read
// archives to the second, for the letters the main table does not name.
#include "scanner/channel/channel.h"
#include "scanner/frames/frames.h"
#include "scanner/frames/framewriter.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstdint>

namespace qm::scanner {

namespace {

constexpr int kFiller = FrameWriter::kFiller;
// Set on top of the run number in byte 4 for some firmware 37 frames; run 3 becomes 0x83.
constexpr std::uint8_t kRunFlag = 0x80;
constexpr int kDailyAlarmArchive = 6;
constexpr int kCycleArchive = 5;
constexpr int kOperativeArchive = 4;
// Sent in place of a record index when the latest records are wanted.
constexpr std::uint32_t kLatestRecords = 0xFFFFFFFF;

// What picks a frame of an eeprom device.
struct Device {
    explicit Device(const CChannel &channel)
        : firmware(channel.settings().facts.firmware), board(channel.settings().facts.board),
          delvane(channel.IsDelvane()), swap(channel.NeedsByteSwap()),
          v37p21(channel.IsVersion37Platform21()), v37p26To29(channel.IsVersion37Platform26To29())
    {
    }
    int firmware;
    int board;
    bool delvane;
    bool swap;
    bool v37p21;
    bool v37p26To29;

    // These devices take one more byte behind the run in the short reads, so such frames have
    // length 8 instead of 7. The byte is the zero that the common layout puts at offset 5.
    bool delvaneOr45() const { return delvane || firmware >= 45; }
    bool v37Special() const { return v37p21 || v37p26To29; }
};

// For other letters the period goes into the layout as it was requested.
bool adjustsPeriod(char letter) { return QByteArrayView("drLaubhpF").contains(letter); }

// Functions that never carry the password suffix.
bool refusesPasswordSuffix(int function)
{
    // Function 10, the static write, is listed because it already has its password inside the
    // frame.
    static constexpr int kFunctions[] = {1, 3, 4, 5, 6, 7, 10, 12};
    return std::find(std::begin(kFunctions), std::end(kFunctions), function) != std::end(kFunctions);
}

// The password of the static-parameter write: the 12-character copy and the
// access code for firmware 37 that asks for them, else the password.
void putWritePassword(FrameWriter &f, const CChannel &channel, int offset)
{
    // Both ways fill the same 16 bytes, 12 + 4 or 16 at once, so the floats behind them stay at
    // their offsets.
    if (channel.settings().facts.firmware == 37 && channel.NeedsRunPassword()) {
        f.putSecret(offset, channel.GetShortPassword(), 12);
        f.putSecret(offset + 12, channel.GetAccessCode(), 4);
    } else {
        f.putSecret(offset, channel.GetPassword(), 16);
    }
}

bool putStaticWrite(FrameWriter &f, const CChannel &channel, const Device &d)
{
    const RunGasComposition *gas = requestRunComposition(channel);
    if (gas == nullptr)
        return false;
    f.setHeader(40, 10);
    // The 7 in byte 5 goes with three floats. With gauge pressure it is replaced by 15 and a
    // fourth float fills bytes 34 to 37. The length is 40 either way.
    f.put(4, {channel.GetRun(), 7});
    putWritePassword(f, channel, 6);
    f.putFloat(22, gas->density, d.swap);
    f.putFloat(26, gas->co2, d.swap);
    f.putFloat(30, gas->n2, d.swap);
    if (channel.RunIsGaugePressure()) {
        f.put(5, {15});
        f.putFloat(34, gas->atmosphericPressure, d.swap);
    }
    return true;
}

void putDaily(FrameWriter &f, const CChannel &channel, const Device &d, const PeriodBytes &p)
{
    const DeviceFacts &facts = channel.settings().facts;
    const bool ostrev = facts.ostrev != 0;
    const bool chainDaily = channel.work().chain.dailyAlarmDaily;
    // The order of these branches decides the format. Firmware 37 on the special platforms skips
    // the plain firmware test: platform 21 goes to the third branch, and platforms 26 to 29 go to
    // the second only without b163Bits6 and ostrev, else to the third. Firmware 38 to 44 without
    // ostrev reaches the fourth, and 45 and above without it the last.
    if (d.delvane) {
        f.setHeader(14, 36);
        f.put(5, {0, p.bMo, p.bD, p.bY, p.eMo, p.eD, p.eY});
    } else if ((d.firmware <= 37 && !d.v37Special()) || (d.v37p26To29 && !facts.b163Bits6 && !ostrev)) {
        f.setHeader(13, 36);
        f.put(5, {p.bMo, p.bD, p.bY, p.eMo, p.eD, p.eY});
    } else if ((d.firmware > 37 && ostrev) || d.v37Special()) {
        f.setHeader(12, 40);
        f.put(5, {chainDaily ? 1 : 0xFF, p.bMo, p.bD, p.bY, 0});
    } else if (d.firmware <= 44) {
        f.setHeader(13, 40);
        f.put(5, {p.bMo, p.bD, p.bY});
        // The daily read ahead of a daily-alarm read wants a single day, so the begin date is sent
        // as the end date too.
        if (chainDaily)
            f.put(8, {p.bMo, p.bD, p.bY});
        else
            f.put(8, {p.eMo, p.eD, p.eY});
    } else {
        f.setHeader(12, 40);
        // Year first here, unlike the branches above, which send month, day, year.
        f.put(5, {0xFF, p.bY, p.bMo, p.bD, 0});
    }
}

void putDailyAlarms(FrameWriter &f, CChannel &channel, const Device &d, const PeriodBytes &p)
{
    const int byDate = d.firmware > 35 ? 32 : 39;
    // Board 29 is left out on purpose of the range only here: a special firmware 37 device with
    // that board gets function 33 and is read by date, while 21 and 26 to 28 go on to the read by
    // index. Firmware 38 and 39 also use function 33.
    const bool v37p21To28 = d.firmware == 37 && (d.board == 21 || (d.board >= 26 && d.board <= 28));
    if (d.delvane) {
        f.setHeader(14, byDate);
        f.put(5, {0, p.bMo, p.bD, p.bY, p.eMo, p.eD, p.eY});
    } else if (d.firmware < 38 && !d.v37Special()) {
        f.setHeader(13, byDate);
        f.put(5, {p.bMo, p.bD, p.bY, p.eMo, p.eD, p.eY});
    } else if (d.firmware < 40 && !v37p21To28) {
        f.setHeader(14, 33);
        f.put(5, {0, p.bMo, p.bD, p.bY, p.eMo, p.eD, p.eY});
    } else {
        RequestWork &work = channel.work();
        const auto first = static_cast<std::uint32_t>(work.firstIndex);
        // A read must not start before the first index held in the work data. The raised value is
        // stored in the channel, not just in the frame: with first index 500 and archive index 0,
        // both the frame and later users see 500. Firmware 40 to 44 sends its index unchanged.
        if ((d.firmware >= 45 || d.v37Special()) && work.archiveIndex < first)
            work.archiveIndex = first;
        f.setHeader(14, 42);
        f.put(5, {kDailyAlarmArchive});
        f.putIndex(6, work.archiveIndex, d.swap);
        f.put(10, {0xFF, 0});
    }
}

// Cycle records by index: the latest records, or those between the indexes the
// two hourly reads of the chain found. False when neither applies yet.
bool putCycleByIndex(FrameWriter &f, CChannel &channel, const Device &d, const CycleRequestChoices &choices)
{
    const RequestChain &chain = channel.work().chain;
    std::uint32_t index = kLatestRecords;
    long long count = choices.recordCount;
    if (!choices.lastRecords) {
        // Both hourly reads have to be done, since each supplies one end of the index range.
        // Returning here leaves the writer and the channel untouched.
        if (!chain.cycleFirstHourly || !chain.cycleSecondHourly)
            return false;
        index = chain.cycleFirstIndex;
        // Widened before subtracting, so that a second index below the first gives a negative
        // number instead of wrapping round. First 1000, second 1040 and one added record give 41.
        count = static_cast<long long>(chain.cycleSecondIndex) - chain.cycleFirstIndex + chain.cycleAddedCount;
    }
    const unsigned fields = choices.fields & 0x0F;
    // Kept in the channel so that it matches the field bits sent in byte 11.
    channel.work().cycleFields = fields;
    f.setHeader(14, 42);
    f.put(5, {kCycleArchive});
    f.putIndex(6, index, d.swap);
    // The count has a single byte: 300 records are sent as 255, and a negative count as 0.
    f.put(10, {static_cast<int>(std::clamp(count, 0LL, 255LL)), static_cast<int>(fields)});
    return true;
}

void putHourly(FrameWriter &f, const CChannel &channel, const Device &d, const PeriodBytes &p,
               const CycleRequestChoices &choices)
{
    // Platform 21 of firmware 37 stays with the older function 37 here, although its daily reads
    // use a newer one. Platforms 26 to 29 share function 44 with firmware 45 and above, but send
    // month, day, year instead of year first.
    if (d.firmware < 45 && d.delvane) {
        f.setHeader(16, 37);
        f.put(5, {0, p.bMo, p.bD, p.bY, p.bH, p.eMo, p.eD, p.eY, p.eH});
    } else if (d.firmware < 45 && !d.v37p26To29) {
        f.setHeader(15, 37);
        f.put(5, {p.bMo, p.bD, p.bY, p.bH, p.eMo, p.eD, p.eY, p.eH});
    } else if (d.v37p26To29) {
        f.setHeader(12, 44);
        f.put(5, {0xFF, p.bMo, p.bD, p.bY, p.bH});
    } else {
        f.setHeader(12, 44);
        const RequestChain &chain = channel.work().chain;
        // The first flag stays set during the second read, so the second flag alone tells begin
        // from end. The year is sent in one byte: 2024 becomes 24.
        if (chain.cycleFirstHourly) {
            // An hourly read of a cycle read by interval: its begin or its end hour.
            const ombrel::DeviceDate &at = chain.cycleSecondHourly ? choices.intervalEnd : choices.intervalBegin;
            f.put(5, {1, at.year - 2000, at.month, at.day, at.hour});
        } else {
            f.put(5, {0xFF, p.bY, p.bMo, p.bD, p.bH});
        }
    }
}

// The table every eeprom device follows; false for a letter it does not name.
bool putMainFrame(FrameWriter &f, CChannel &channel, const Device &d, const PeriodBytes &p,
                  const CycleRequestChoices &choices)
{
    switch (channel.request().letter) {
    case 'i':
        f.setHeader(6, 1);
        return true;
    case 'V':
        f.setHeader(6, 12);
        return true;
    case 'N':
        f.setHeader(6, 8);
        return true;
    case 'O':
        f.setHeader(6, 13);
        return true;
    case 'y':
        f.setHeader(6, 34);
        return true;
    case 't':
        f.setHeader(6, 29);
        return true;
    case 'c':
        if (d.v37Special())
            f.setHeader(7, 11);
        else
            f.setHeader(d.delvaneOr45() ? 8 : 7, 4);
        return true;
    case 'w':
        // The same condition as in IsGasCompositionWrite, which has the composition checked before
        // this point. When it fails, 'w' turns into the static read of 's' and nothing is written
        // to the device.
        if (d.firmware >= 30 && channel.HasB163Bit40())
            return putStaticWrite(f, channel, d);
        [[fallthrough]];
    case 's':
        f.setHeader(d.delvaneOr45() ? 8 : 7, 2);
        return true;
    case 'f':
        // The older function asks without a run: length 6 holds just the four leading bytes and
        // the CRC.
        if (d.firmware < 25)
            f.setHeader(6, 9);
        else
            f.setHeader(d.delvaneOr45() ? 8 : 7, 28);
        return true;
    case 'd':
        putDaily(f, channel, d, p);
        return true;
    case 'p':
        // Refused here so that the seconds table can offer its own monthly frame. A device that
        // does not read to the second then has none.
        if (d.firmware >= 45)
            return false;
        if (d.delvane) {
            f.setHeader(12, 38);
            f.put(5, {0, p.bMo, p.bY, p.eMo, p.eY});
        } else {
            f.setHeader(11, 38);
            f.put(5, {p.bMo, p.bY, p.eMo, p.eY});
        }
        return true;
    case 'L':
        putDailyAlarms(f, channel, d, p);
        return true;
    case 'K':
        // Neither seconds table knows 'K', so a false result refuses the request.
        return putCycleByIndex(f, channel, d, choices);
    case 'r':
        putHourly(f, channel, d, p, choices);
        return true;
    case 'X':
        f.setHeader(8, 41);
        f.put(5, {channel.work().chain.indexKind});
        return true;
    default:
        return false;
    }
}

// Archives read to the second, firmware below 45.
bool putSecondsFrameBefore45(FrameWriter &f, const CChannel &channel, const Device &d, const PeriodBytes &p)
{
    int function = 0;
    switch (channel.request().letter) {
    case 'F': function = 52; break;
    case 'a': function = 18; break;
    case 'b': function = 50; break;
    case 'h': function = 16; break;
    case 'k': function = 24; break;
    case 'r': function = 19; break;
    case 'u': function = 17; break;
    default: return false;
    }
    f.setHeader(20, function);
    // Begin month, day, year and hour are already at bytes 6 to 9 from the common layout. This
    // overwrites its end fields from byte 10 on, to make room for the begin minute and second.
    f.put(10, {p.bMi, p.bS, p.eMo, p.eD, p.eY, p.eH, kFiller, kFiller});
    // The run byte is read back from the writer, so the flag is added to the run and does not
    // replace it.
    if ((function == 17 || function == 18) && d.v37Special())
        f.put(4, {f.byte(4) | kRunFlag});
    return true;
}

// Archives read to the second, firmware 45 and above.
bool putSecondsFrameFrom45(FrameWriter &f, CChannel &channel, const Device &d, const PeriodBytes &p)
{
    const char letter = channel.request().letter;
    switch (letter) {
    case 'a':
    case 'b':
    case 'u':
        f.setHeader(20, letter == 'a' ? 18 : letter == 'b' ? 50 : 17);
        // Rewritten from byte 6, because this firmware takes year, month, day and the common
        // layout has month first.
        f.put(6, {p.bY, p.bMo, p.bD, p.bH, p.bMi, p.bS, p.eY, p.eMo, p.eD, p.eH, kFiller, kFiller});
        return true;
    case 'h':
        // A read into the database begins at the last stored time, which the
        // database answers for operative data: it goes by time.
        if (channel.settings().facts.poIndH != 0 && !channel.request().writeToDatabase) {
            f.setHeader(14, 42);
            f.put(5, {kOperativeArchive});
            f.putIndex(6, channel.work().archiveIndex, d.swap);
            f.put(10, {0xFF, 0});
        } else {
            f.setHeader(18, 14);
            // Ten bytes from offset 6 with no begin second; with the CRC the length is 18.
            f.put(6, {p.bY, p.bMo, p.bD, p.bH, p.bMi, p.eY, p.eMo, p.eD, p.eH, kFiller});
        }
        return true;
    case 'p':
        f.setHeader(10, 38);
        // Only the begin month is sent; the frame has no place for an end.
        f.put(5, {0xFF, p.bY, p.bMo});
        return true;
    default:
        return false;
    }
}

// Firmware 37 that asks for the run password takes the 12-character copy and the
// access code behind most frames.
void appendPasswordSuffix(FrameWriter &f, const CChannel &channel)
{
    if (channel.settings().facts.firmware != 37 || !channel.NeedsRunPassword() || refusesPasswordSuffix(f.function()))
        return;
    const int length = f.length();
    // The suffix starts where the CRC would have been, and the length grows by 16. A frame of
    // length 7 gets the short password at bytes 5 to 16, the access code at 17 to 20 and the new
    // length 23. It therefore has to come after the table has set the final length, and before the
    // commit.
    f.putSecret(length - 2, channel.GetShortPassword(), 12);
    f.putSecret(length + 10, channel.GetAccessCode(), 4);
    f.setHeader(length + 16, f.function());
}

} // namespace

bool BuildEepromFrame(CChannel &channel, const CycleRequestChoices &choices)
{
    // Has to come before the period bytes are taken, or the frame would carry the period as it was
    // before the adjustment.
    if (adjustsPeriod(channel.request().letter))
        AdjustRequestPeriod(channel);
    const Device d(channel);
    const PeriodBytes p(channel.period());
    FrameWriter f;
    // The common layout: begin at bytes 6 to 9, end at 10 to 13, both month, day, year, hour. The
    // tables overwrite what differs.
    f.put(0, {0xAA, channel.GetComputerNumber(), 16, 0, channel.GetRun(), 0, p.bMo, p.bD, p.bY, p.bH, p.eMo, p.eD,
              p.eY, p.eH});
    bool built = putMainFrame(f, channel, d, p, choices);
    // The main table returns false only before it has written anything, so the seconds table still
    // finds the common layout intact, on which its frames below firmware 45 rely. A new case in
    // the main table must keep to this.
    if (!built && channel.settings().facts.reqToSec)
        built = d.firmware < 45 ? putSecondsFrameBefore45(f, channel, d, p) : putSecondsFrameFrom45(f, channel, d, p);
    if (!built)
        return false;
    appendPasswordSuffix(f, channel);
    return f.commit(channel);
}

} // namespace qm::scanner
