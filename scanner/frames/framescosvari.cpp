// Frames of Cosvari computers.
#include "scanner/channel/channel.h"
#include "scanner/frames/frames.h"
#include "scanner/frames/framewriter.h"

namespace qm::scanner {

namespace {

constexpr int kFiller = FrameWriter::kFiller;

// Firmware 7..30 takes the heat of combustion with a composition.
bool takesHeatOfCombustion(int firmware) { return firmware >= 7 && firmware <= 30; }

// The run's composition behind the password; floats little-endian.
void putCompositionWrite(FrameWriter &f, const CChannel &channel, const RunGasComposition &gas)
{
    // The heat value takes bytes 37 to 40 and moves the CRC to 41 and 42, hence length 43. Without
    // it the last float ends at byte 36 and the length is 39. Length and float must depend on the
    // same test.
    const int firmware = channel.settings().facts.firmware;
    const bool withHeat = takesHeatOfCombustion(firmware);
    f.setHeader(withHeat ? 43 : 39, 7);
    // The password covers bytes 5 to 20, directly before the first float.
    f.putSecret(5, channel.GetPassword(), 16);
    f.putFloat(21, gas.density, false);
    f.putFloat(25, gas.atmosphericPressure, false);
    f.putFloat(29, gas.co2, false);
    f.putFloat(33, gas.n2, false);
    if (withHeat)
        f.putFloat(37, gas.heatOfCombustion, false);
}

} // namespace

bool BuildCosvariFrame(CChannel &channel)
{
    const PeriodBytes p(channel.period());
    FrameWriter f;
    // The common layout fills bytes 0 to 17, with dates as month, day, year. Length and function
    // are set per letter below. Shorter frames use only the front of it, and those with another
    // period layout rewrite it from byte 6.
    f.put(0, {0xAA, channel.GetComputerNumber(), 0, 0, channel.GetRun(), 0, p.bMo, p.bD, p.bY, p.bH, p.bMi, p.bS,
              p.eMo, p.eD, p.eY, p.eH, kFiller, kFiller});
    switch (channel.request().letter) {
    case 'i':
        f.setHeader(6, 1);
        break;
    case 'y':
        f.setHeader(6, 34);
        break;
    case 'c':
        f.setHeader(7, 4);
        break;
    case 's':
        f.setHeader(7, 2);
        break;
    case 'F':
        f.setHeader(7, 6);
        break;
    case 'L':
    case 'd':
        f.setHeader(14, channel.request().letter == 'L' ? 12 : 20);
        // Hours and times drop out, so the end date moves up to byte 9: bytes 6 to 11 plus the CRC
        // give 14.
        f.put(6, {p.bMo, p.bD, p.bY, p.eMo, p.eD, p.eY});
        break;
    case 'r':
        f.setHeader(16, 25);
        // Hours stay, minutes and seconds go: eight bytes from offset 6, length 16.
        f.put(6, {p.bMo, p.bD, p.bY, p.bH, p.eMo, p.eD, p.eY, p.eH});
        break;
    case 'h':
        f.setHeader(18, 21);
        // The begin keeps its minute but not its second, and one filler brings the data to byte
        // 15, length 18.
        f.put(6, {p.bMo, p.bD, p.bY, p.bH, p.bMi, p.eMo, p.eD, p.eY, p.eH, kFiller});
        break;
    case 'k':
        // This and the next two letters send the common layout unchanged: 18 bytes plus the CRC
        // are 20.
        f.setHeader(20, 24);
        break;
    case 'a':
        f.setHeader(20, 23);
        break;
    case 'u':
        f.setHeader(20, 22);
        break;
    case 'w':
        // The pointer is tested again because the writer dereferences it. Whether the values are
        // valid was settled earlier, in BuildRequestFrame.
        if (const RunGasComposition *gas = requestRunComposition(channel))
            putCompositionWrite(f, channel, *gas);
        else
            return false;
        break;
    default:
        return false;
    }
    return f.commit(channel);
}

} // namespace qm::scanner
