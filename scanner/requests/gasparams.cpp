/*
 * Builds the byte tasks for the network server and sends them to its window. A task is the run
 * number and a letter, followed for 'w' by the encoded password and gas composition.
 */
#include "scanner/requests/gasparams.h"

#include "common/messages.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/frames/framewriter.h"

#include <QtEndian>

#include <array>
#include <bit>

namespace qm::scanner {

namespace {

constexpr char kBlockStart = 1;
constexpr int kPasswordHead = 4;

void appendFloat(QByteArray &bytes, float value)
{
    // Written byte by byte in little-endian order, so the block does not depend on the host's byte
    // order.
    char le[4];
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), le);
    bytes.append(le, sizeof le);
}

QByteArray task(int run, char letter)
{
    QByteArray data(1, static_cast<char>(run));
    data.append(letter);
    return data;
}

} // namespace

QByteArray GasParamsWriteBlock::encode() const
{
    std::array<std::uint8_t, 16> oem{};
    TextToOemField16(oem.data(), password);
    const auto *text = reinterpret_cast<const char *>(oem.data());
    QByteArray block(1, kBlockStart);
    block.append(text, kPasswordHead);
    appendFloat(block, density);
    appendFloat(block, co2);
    appendFloat(block, n2);
    // The password's other 12 characters follow the floats: 1 + 4 + 12 + 12 makes the 29 bytes of
    // kSize.
    block.append(text + kPasswordHead, static_cast<qsizetype>(oem.size()) - kPasswordHead);
    return block;
}

GasParamsWriteBlock GasParamsOf(const CChannel &channel)
{
    GasParamsWriteBlock block;
    block.password = channel.GetPassword();
    // Without a composition for the run the three values stay 0, and the block is still built.
    if (const RunGasComposition *gas = requestRunComposition(channel)) {
        block.density = gas->density;
        block.co2 = gas->co2;
        block.n2 = gas->n2;
    }
    return block;
}

QByteArray StaticParamsTask(int run)
{
    return task(run, 's');
}

QByteArray GasParamsTask(int run, const GasParamsWriteBlock &block)
{
    return task(run, 'w') + block.encode();
}

bool SendTaskRequest(winmsg::Hwnd server, std::uint32_t number, const QByteArray &data)
{
    return winmsg::SendCopyData(server, NET_PACKET_TAG, number, data).answered();
}

} // namespace qm::scanner
