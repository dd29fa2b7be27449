/*
 * Compares the text hexDump makes of a byte array with the expected one: two hex digits and a
 * blank for each byte, or ** where a secret range covers the byte.
 */
#include "scanner/links/hexdump.h"

#include "scanner/channel/channelstate.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace qm::scanner {
namespace {

TEST(HexDump, EveryByteValueReadsAsQtFormatsIt)
{
    std::array<std::uint8_t, 256> bytes{};
    std::iota(bytes.begin(), bytes.end(), 0);
    QString expected;
    for (const std::uint8_t byte : bytes)
        expected += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0'));
    EXPECT_EQ(hexDump(bytes.data(), int(bytes.size()), {}), expected);
}

TEST(HexDump, SecretsAndEdges)
{
    const std::uint8_t frame[] = {0xaa, 0x05, 0x31, 0x32, 0x33, 0x0d};
    // A range is a first position and a length: add(2, 2) hides bytes 2 and 3, add(5, 4) hides
    // byte 5, the last of this frame.
    FrameSecrets twoRanges;
    twoRanges.add(2, 2);
    twoRanges.add(5, 4); // runs past the dumped bytes
    const struct {
        int count;
        FrameSecrets secrets;
        QString dump;
    } cases[] = {
        {0, {}, QString()},
        {1, {}, QStringLiteral("aa ")},
        {6, {}, QStringLiteral("aa 05 31 32 33 0d ")},
        {6, twoRanges, QStringLiteral("aa 05 ** ** 33 ** ")},
        {3, twoRanges, QStringLiteral("aa 05 ** ")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hexDump(frame, c.count, c.secrets), c.dump) << c.count;
}

} // namespace
} // namespace qm::scanner
