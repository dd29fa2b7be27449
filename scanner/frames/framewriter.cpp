/*
 * Composes a request frame in a 256-byte buffer of its own and hands it to the channel in one
 * step. Builders write fields at offsets they choose, secret texts also leave their place in
 * m_secrets, and commit copies the buffer, seals the copy and passes the marks on. As the channel
 * is touched nowhere else, a builder that gives up halfway leaves the earlier send frame as it
 * was.
 */
#include "scanner/frames/framewriter.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/frames/frames.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm::scanner {

const RunGasComposition *requestRunComposition(const CChannel &channel)
{
    const int run = channel.GetRun();
    // Runs count from 1 and the array from 0, so run 3 reads element 2; the check keeps run 0 from
    // wrapping to a huge index.
    if (run < 1 || run > 3)
        return nullptr;
    return &channel.gasCompositions()[static_cast<std::size_t>(run - 1)];
}

PeriodBytes::PeriodBytes(const RequestPeriod &period)
    : bMo(period.beginMonth), bD(period.beginDay), bY(period.beginYear), bH(period.beginHour),
      bMi(period.beginMinute), bS(period.beginSecond), eMo(period.endMonth), eD(period.endDay),
      eY(period.endYear), eH(period.endHour), spare(period.spare)
{
}

void FrameWriter::put(int offset, std::initializer_list<int> values)
{
    for (const int value : values)
        m_frame[static_cast<std::size_t>(offset++)] = static_cast<std::uint8_t>(value);
}

void FrameWriter::putBytes(int offset, const std::uint8_t *bytes, int count)
{
    // At offset 250 a count of 10 is cut to the 6 bytes left; an offset past the end or a negative
    // count gives 0.
    const int fits = std::clamp(static_cast<int>(m_frame.size()) - offset, 0, std::max(count, 0));
    if (fits > 0)
        std::memcpy(&m_frame[static_cast<std::size_t>(offset)], bytes, static_cast<std::size_t>(fits));
}

void FrameWriter::putWord(int offset, std::uint32_t word, bool reversed)
{
    std::uint8_t *at = &m_frame[static_cast<std::size_t>(offset)];
    // 0x11223344 is laid down as 44 33 22 11, reversed as 11 22 33 44, whatever the byte order of
    // the computer.
    for (int i = 0; i < 4; ++i)
        at[reversed ? 3 - i : i] = static_cast<std::uint8_t>(word >> (8 * i));
}

void FrameWriter::putIndex(int offset, std::uint32_t index, bool reversed) { putWord(offset, index, reversed); }

void FrameWriter::putFloat(int offset, float value, bool reversed)
{
    putWord(offset, std::bit_cast<std::uint32_t>(value), reversed);
}

void FrameWriter::putText(int offset, const QString &text, int width)
{
    TextToOemField(&m_frame[static_cast<std::size_t>(offset)], text, width);
}

void FrameWriter::putSecret(int offset, const QString &text, int width)
{
    putText(offset, text, width);
    m_secrets.add(offset, width);
}

void FrameWriter::setHeader(int length, int function)
{
    m_frame[2] = static_cast<std::uint8_t>(length);
    m_frame[3] = static_cast<std::uint8_t>(function);
}

bool FrameWriter::commit(CChannel &channel) const
{
    std::uint8_t *frame = channel.GetSendFrame();
    std::memcpy(frame, m_frame.data(), m_frame.size());
    // The seal goes on the channel's copy, so the copy has to come first; m_frame itself stays
    // unsealed.
    SealFrame(frame);
    channel.sendFrameSecrets() = m_secrets;
    return true;
}

} // namespace qm::scanner
