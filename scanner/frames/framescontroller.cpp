// Frames of the chromatograph controller.
#include "scanner/channel/channel.h"
#include "scanner/frames/frames.h"
#include "scanner/frames/framewriter.h"

namespace qm::scanner {

namespace {

// Requests start with 0xCC, while the controller's replies start with 0x33.
constexpr int kControllerStart = 0xCC;
constexpr int kFiller = FrameWriter::kFiller;

// Diagnostics (A), interventions (U) and calibration quality (Q): sub-kind 0, 1, 5.
void BuildControllerEventFrame(FrameWriter &f, int subKind, const PeriodBytes &p)
{
    // 15 bytes from offset 4 end at byte 18, which leaves 19 and 20 for the CRC: length 21. Any
    // change to the list must change the length too.
    f.setHeader(21, 8);
    f.put(4, {0, subKind, 0, p.bY, p.bMo, p.bD, p.bH, p.bMi, p.bS, p.eY, p.eMo, p.eD, p.eH, kFiller, kFiller});
}

void BuildControllerFiveMinuteFrame(FrameWriter &f, const PeriodBytes &p)
{
    f.setHeader(19, 14);
    // Five-minute data needs the begin minute, but the end stops at the hour. The 13 bytes end at
    // 16, and the CRC makes 19.
    f.put(4, {1, 0, 0, p.bY, p.bMo, p.bD, p.bH, p.bMi, p.eY, p.eMo, p.eD, p.eH, p.spare});
}

void BuildControllerHourlyFrame(FrameWriter &f, const PeriodBytes &p)
{
    f.setHeader(17, 15);
    // No minutes here: 11 bytes from offset 4 plus the CRC give 17.
    f.put(4, {3, 0, 0, p.bY, p.bMo, p.bD, p.bH, p.eY, p.eMo, p.eD, p.eH});
}

void BuildControllerDailyFrame(FrameWriter &f, const PeriodBytes &p)
{
    f.setHeader(15, 16);
    // Dates only, so the frame is two bytes shorter than the hourly one.
    f.put(4, {3, 0, 0, p.bY, p.bMo, p.bD, p.eY, p.eMo, p.eD});
}

// The identifier reads: I, S (short) and R (rolling averages) differ in two bytes.
void BuildControllerIdentFrame(FrameWriter &f, int kind, int size)
{
    f.setHeader(10, 1);
    f.put(4, {0, kind, 0, size});
}

} // namespace

bool BuildControllerFrame(CChannel &channel)
{
    const char letter = channel.request().letter;
    // The adjustment changes the channel's period, so it has to run before the period bytes are
    // taken from it below.
    if (letter == 'M')
        AdjustRequestPeriod(channel);
    const PeriodBytes p(channel.period());
    FrameWriter f;
    // Controller frames carry no run: byte 4, the run in other families, already belongs to the
    // request's own fields.
    f.put(0, {kControllerStart, channel.GetComputerNumber()});
    switch (letter) {
    case 'A':
        BuildControllerEventFrame(f, 0, p);
        break;
    case 'U':
        BuildControllerEventFrame(f, 1, p);
        break;
    case 'Q':
        BuildControllerEventFrame(f, 5, p);
        break;
    case 'M':
        BuildControllerFiveMinuteFrame(f, p);
        break;
    case 'H':
        BuildControllerHourlyFrame(f, p);
        break;
    case 'D':
        BuildControllerDailyFrame(f, p);
        break;
    case 'I':
        BuildControllerIdentFrame(f, 0, 14);
        break;
    case 'S':
        BuildControllerIdentFrame(f, 6, 7);
        break;
    case 'R':
        BuildControllerIdentFrame(f, 36, 22);
        break;
    default:
        // The frame so far exists only in the local writer, so leaving before the commit keeps the
        // channel's send frame as it was.
        return false;
    }
    return f.commit(channel);
}

} // namespace qm::scanner
