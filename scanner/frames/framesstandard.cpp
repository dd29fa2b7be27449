// Frames of the Tarvenix family, and of Mirelda, Pendrel and Delvane computers
// without eeprom.
#include "scanner/channel/channel.h"
#include "scanner/frames/frames.h"
#include "scanner/frames/framewriter.h"

namespace qm::scanner {

namespace {

constexpr int kFlowComputerStart = 0xAA;
constexpr int kConstantsStart = 0xBB;

// Daily alarms: function by platform and firmware.
int dailyAlarmFunction(int firmware, int board)
{
    // The platform is tested first: boards 10 to 14 use function 31 whatever their firmware.
    if (board >= 10 && board <= 14)
        return 31;
    return firmware > 35 ? 32 : 39;
}

// The cycle layout: begin with minute and second, end, two fillers.
void putCycleLayout(FrameWriter &f, const PeriodBytes &p, int function)
{
    f.setHeader(20, function);
    // Twelve bytes from offset 6 replace the common layout's period, because the begin minute and
    // second push the end back to byte 12. With the CRC the length is 20.
    f.put(6, {p.bMo, p.bD, p.bY, p.bH, p.bMi, p.bS, p.eMo, p.eD, p.eY, p.eH, FrameWriter::kFiller,
              FrameWriter::kFiller});
}

} // namespace

bool BuildStandardFrame(CChannel &channel)
{
    const DeviceFacts &facts = channel.settings().facts;
    const PeriodBytes p(channel.period());
    FrameWriter f;
    // The common layout is itself a complete hourly frame: 14 bytes plus the CRC make 16. Requests
    // of that length below set just the header and send it as it stands.
    f.put(0, {kFlowComputerStart, channel.GetComputerNumber(), 16, 0, channel.GetRun(), 0, p.bMo, p.bD, p.bY, p.bH,
              p.eMo, p.eD, p.eY, p.eH});
    const bool seconds = facts.reqToSec;
    switch (channel.request().letter) {
    case 'i':
        f.setHeader(6, 1);
        break;
    case 'N':
        f.setHeader(6, 8);
        break;
    case 'V':
        f.setHeader(6, 12);
        break;
    case 't':
        f.setHeader(6, 29);
        break;
    case 'y':
        f.setHeader(6, 34);
        break;
    case 'c':
        f.setHeader(7, 4);
        break;
    case 's':
    case 'w':
        f.setHeader(7, 2);
        break;
    case 'n':
        // Shares function 8 with 'N'. The start byte 0xBB and the run, which length 7 includes,
        // tell the two apart.
        f.put(0, {kConstantsStart});
        f.setHeader(7, 8);
        break;
    case 'f':
        if (facts.firmware < 25)
            f.setHeader(6, 9);
        else
            f.setHeader(7, 28);
        break;
    case 'd':
        f.setHeader(14, 20);
        // Daily requests have no hours, so the end date starts at byte 9, over the begin hour.
        // Bytes 6 to 11 and the CRC give 14.
        f.put(9, {p.eMo, p.eD, p.eY});
        break;
    case 'L':
        f.setHeader(14, dailyAlarmFunction(facts.firmware, facts.board));
        f.put(9, {p.eMo, p.eD, p.eY});
        break;
    case 'h':
        // Devices that read to the second get the longer layout with another function number;
        // function and layout must change together. The next three letters choose the same way.
        if (seconds)
            putCycleLayout(f, p, 16);
        else
            f.setHeader(16, 21);
        break;
    case 'a':
        if (seconds)
            putCycleLayout(f, p, 18);
        else
            f.setHeader(16, 23);
        break;
    case 'u':
        if (seconds)
            putCycleLayout(f, p, 17);
        else
            f.setHeader(16, 22);
        break;
    case 'r':
        if (seconds)
            putCycleLayout(f, p, 19);
        else
            f.setHeader(16, 25);
        break;
    case 'k':
        // This letter uses the long layout whether or not the device reads other archives to the
        // second.
        putCycleLayout(f, p, 24);
        break;
    default:
        // Left before the commit, so the channel's send frame is not touched.
        return false;
    }
    return f.commit(channel);
}

} // namespace qm::scanner
