// The records that go to the database are cut from device replies, which are any
// bytes that passed the reply checks: taking them must stay inside the reply, and
// turning their byte order twice must give every record back as it was.
#include "scanner/channel/channel.h"
#include "scanner/results/byteorder.h"
#include "scanner/results/resultrecords.h"

#include <QDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace qm::scanner;

// Drops the channel's log and status lines, so that a run leaves no text behind.
class Silent : public ChannelOutput {
public:
    void logLine(const QString &) override {}
    void statusLine(const QString &) override {}
};

// The setup picks one of these 27 letters. The array also holds the closing zero, which is why the
// index is taken modulo its size less one: a byte of 28 gives 1, the letter L.
constexpr char kLetters[] = "dLhaurkKbFpcfinswyOADHMQUIS";
// setUp reads data[0] to data[5], so this count and those indexes must change together.
constexpr int kSetupBytes = 6;

// Family, firmware, board, flags, letter and the requested begin.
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
    settings.facts.noless25 = flags & 0x40;
    settings.facts.ktr3coeff = flags & 0x80;
    channel.request().letter = kLetters[data[3] % (sizeof kLetters - 1)];
    channel.work().acceptAllRecords = data[4] & 0x01;
    // Two bytes fill four fields, so the fields move together: data[4] = 25 gives 12 and 1, and
    // also sets acceptAllRecords above. Each of the four can be zero.
    channel.work().requested = RequestPeriod{0, 0, data[4] % 13, data[5] % 32, data[5] % 60, data[4] % 24,
                                             12, 31, 60, 23, 0};
}

void checkTurnsBack(const CChannel &channel, const QByteArray &records)
{
    const int size = channel.GetRecordSize();
    QByteArray turned = records;
    // The second turn must undo the first, so both take the same letter, device and record size;
    // the work is done on a copy to keep the original for the comparison.
    ReverseRecordBytes(channel.request().letter, byteOrderDeviceOf(channel), turned, size);
    ReverseRecordBytes(channel.request().letter, byteOrderDeviceOf(channel), turned, size);
    if (turned != records)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // At least 14 bytes are needed, so the reply has 8 or more and its length byte, reply[2], lies
    // within them.
    if (size < kSetupBytes + 8)
        return 0;
    // Made once and shared by every run, while the channel is new for each input and carries
    // nothing over.
    static const auto environment = std::make_shared<ChannelEnvironment>(ChannelEnvironment{
        qm::ombrel::Ombrel(QDir::temp().filePath(QStringLiteral("result_records_fuzz_ombrel.ini")),
                           qm::ombrel::Reader::Scanner),
        systemLocalTime});
    CChannel channel(0, std::make_shared<Silent>(), environment);
    setUp(channel, data);

    // The length has to fit the single byte reply[2]: 300 input bytes leave 294, which is cut to
    // 255.
    const int length = static_cast<int>(std::min<std::size_t>(size - kSetupBytes, 255));
    std::uint8_t *reply = channel.GetReplyFrame();
    std::memcpy(reply, data + kSetupBytes, static_cast<std::size_t>(length));
    // Overwrites the fuzzer's own third byte, so that the length the reply states is the one
    // copied.
    reply[2] = static_cast<std::uint8_t>(length);

    const QByteArray record = TakeReplyRecord(channel);
    // A record size below zero counts as zero here, and then only an empty record passes.
    if (record.size() > std::max(channel.GetRecordSize(), 0))
        std::abort();
    checkTurnsBack(channel, record);

    bool foundNewer = false;
    const QByteArray page = TakePageRecords(channel, foundNewer);
    if (page.size() > length)
        std::abort();
    checkTurnsBack(channel, page);
    return 0;
}
