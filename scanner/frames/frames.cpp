/*
 * Chooses which family's builder makes a request frame, and holds the checksum and password
 * helpers for frames. A request first passes the gas composition check, then goes to exactly one
 * builder, and a false result from either step ends in a status line and no frame to send. The
 * channel carries the shared state: request, settings, send frame and the list of secret bytes.
 * The checksum relies on byte 2, so the length must be in place before a frame is sealed.
 */
#include "scanner/frames/frames.h"

#include "common/crc16.h"
#include "common/datakind.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/frames/framewriter.h"
#include "scanner/links/linktexts.h"

namespace qm::scanner {

namespace {

constexpr int kShortestFrame = 6;

} // namespace

void ReadCycleInterval(const ombrel::Ombrel &ini, CycleRequestChoices &choices)
{
    namespace key = ombrel::windows;
    const auto windows = ini.windows();
    // Years are kept in full, because the hourly frame subtracts 2000 from them to fit one byte.
    choices.intervalBegin = {windows.read(key::YearB), windows.read(key::MonB), windows.read(key::DayB),
                             windows.read(key::HourB)};
    choices.intervalEnd = {windows.read(key::YearE), windows.read(key::MonE), windows.read(key::DayE),
                           windows.read(key::HourE)};
}

std::uint16_t FrameCrc(const std::uint8_t *frame)
{
    const int length = frame[2];
    if (length < kShortestFrame)
        return 0xFFFF;
    // The last two bytes are the checksum's own place: a frame of length 7 is summed over bytes 0
    // to 4.
    return CalcCrc16(frame, static_cast<std::size_t>(length - 2));
}

void SealFrame(std::uint8_t *frame)
{
    const std::uint16_t crc = FrameCrc(frame);
    const int length = frame[2];
    // Below 2 the offsets would fall in front of the buffer. Lengths 2 to 5 get FF FF.
    if (length < 2)
        return;
    frame[length - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[length - 1] = static_cast<std::uint8_t>(crc >> 8);
}

bool IsGasCompositionWrite(const CChannel &channel)
{
    if (channel.request().letter != DataKind::GasParamsWrite)
        return false;
    // The firmware and bit conditions bind to eeprom devices alone. They must match the test for
    // 'w' in the eeprom table, or a write could be built without its composition being checked for
    // validity.
    return channel.IsCosvari()
        || (channel.IsEepromDevice() && channel.settings().facts.firmware >= 30 && channel.HasB163Bit40());
}

bool BuildRequestFrame(CChannel &channel, const CycleRequestChoices &choices)
{
    // Never write a composition that was not read whole: the device would meter
    // with it.
    const RunGasComposition *gas = requestRunComposition(channel);
    if (IsGasCompositionWrite(channel) && (gas == nullptr || !gas->valid)) {
        channel.PrintStatus(
            text::kNoGasComposition.toString().arg(channel.GetRun()).arg(channel.computerNumber()));
        return false;
    }
    bool built = false;
    // The first match wins, so the order matters for a device that answers yes to more than one
    // question.
    if (channel.IsCosvari())
        built = BuildCosvariFrame(channel);
    else if (channel.IsPelmark())
        built = BuildControllerFrame(channel);
    else if (channel.IsEepromDevice())
        built = BuildEepromFrame(channel, choices);
    else
        built = BuildStandardFrame(channel);
    // A device without a frame for the letter is not asked: no frame of an earlier
    // request goes out under this request's name.
    if (!built)
        channel.PrintStatus(text::kRequestNotSupported.toString()
                                .arg(channel.RequestKindName())
                                .arg(channel.computerNumber()));
    return built;
}

void PutPasswordField(CChannel &channel, int offset, const QString &text, int width)
{
    // The offset counts from byte 0 of the send frame, and the same range is written and marked.
    TextToOemField(channel.GetSendFrame() + offset, text, width);
    channel.sendFrameSecrets().add(offset, width);
}

} // namespace qm::scanner
