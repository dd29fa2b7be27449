// Archive pages come from devices as any bytes that passed the reply checks: each
// loop must take any page of any device and letter without reading or writing
// outside its buffers, hand the sink no more than a reply holds, and never let the
// archive buffer pass its size.
#include "scanner/channel/channel.h"
#include "scanner/paging/paging.h"

#include <QDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace qm::scanner;

class Silent : public ChannelOutput {
public:
    void logLine(const QString &) override {}
    void statusLine(const QString &) override {}
};

class CheckingSink : public PageSink {
public:
    bool SendPageResults(CChannel &) override { return true; }
    bool SendRecordsToDatabase(CChannel &, const PageRecords &records) override
    {
        if (records.bytes.empty() || records.bytes.size() > static_cast<std::size_t>(CChannel::kReplyFrameSize))
            std::abort();
        return true;
    }
    void StoreControllerGasFacts(CChannel &) override {}
    bool PagesStored(CChannel &) override { return true; }
};

constexpr char kLetters[] = "dhaurkLKbFpADHMQU";
constexpr int kSetupBytes = 8;
constexpr int kFrameBytes = 20;

// The device and the request: family, firmware, board, flags, letter, the request
// frame that the reply answers.
void setUp(CChannel &channel, const std::uint8_t *data)
{
    ComputerSettings &settings = channel.settings();
    const std::uint8_t flags = data[2];
    settings.facts.firmware = data[0];
    settings.facts.board = data[1] & 0x1F;
    settings.facts.eeprom = flags & 0x01;
    settings.family.pelmark = flags & 0x02;
    settings.family.cosvari = flags & 0x04;
    settings.family.tarvenix = flags & 0x08;
    settings.family.delvane = flags & 0x10;
    settings.facts.byteSwap = flags & 0x20;
    settings.facts.b163Bits6 = flags & 0x40;
    settings.link.repeat = 0; // the loop ends at its first exchange
    channel.request().letter = kLetters[data[3] % (sizeof kLetters - 1)];
    channel.request().writeToDatabase = data[4] & 0x01;
    channel.work().cycleFields = data[5] & 0x0F;
    channel.work().chain.cycleFirstHourly = data[4] & 0x02;
    channel.work().chain.cycleSecondHourly = data[4] & 0x04;
    if (data[4] & 0x08)
        channel.work().chain.dailyAlarmEnd = pagingEpoch().addDays(data[6] * 30);
    channel.period() = RequestPeriod{0, data[7] & 0x3F, data[6] % 13, data[7] % 32, data[6] % 40, data[7] % 24, 12, 31,
                                     40, 23, 0};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < kSetupBytes + kFrameBytes + 6)
        return 0;
    static const auto environment = std::make_shared<ChannelEnvironment>(ChannelEnvironment{
        qm::ombrel::Ombrel(QDir::temp().filePath(QStringLiteral("paging_fuzz_ombrel.ini")),
                           qm::ombrel::Reader::Scanner),
        systemLocalTime});
    CChannel channel(0, std::make_shared<Silent>(), environment);
    setUp(channel, data);

    std::uint8_t *request = channel.GetSendFrame();
    std::memcpy(request, data + kSetupBytes, kFrameBytes);
    request[2] = static_cast<std::uint8_t>(6 + request[2] % 38);

    const std::uint8_t *page = data + kSetupBytes + kFrameBytes;
    const int length = static_cast<int>(std::min<std::size_t>(size - kSetupBytes - kFrameBytes, 255));
    std::uint8_t *reply = channel.GetReplyFrame();
    std::memcpy(reply, page, static_cast<std::size_t>(length));
    reply[2] = static_cast<std::uint8_t>(length);

    CheckingSink sink;
    ReadArchivePages(channel, sink, data[4] & 0x10);
    if (channel.GetArchiveSize() < 0 || channel.GetArchiveSize() > CChannel::kArchiveBufferSize)
        std::abort();
    return 0;
}
