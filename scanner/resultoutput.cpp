/*
 * Takes the records a channel has read, puts their bytes into the order the database side gets
 * them in, and sends them over the packet road as runs. Pages go out during the read through
 * SendPageResults and SendRecordsToDatabase, whole results after it through SendArchiveResults and
 * SendControllerResults, and all four end in send(). The first run that isn't stored sets m_cut,
 * which nothing here clears, so send() refuses whatever follows it. A true result means that
 * nothing failed, which includes having nothing to send.
 */
#include "scanner/resultoutput.h"

#include "common/captions.h"
#include "common/crc16.h"
#include "scanner/byteorder.h"
#include "scanner/channel.h"
#include "scanner/devicefacts.h"
#include "scanner/pagingread.h"
#include "scanner/resultrecords.h"
#include "scanner/resulttexts.h"

#include <algorithm>
#include <cstring>

namespace qm::scanner {

namespace {

constexpr int kIndexRecordsAt = 12;

// Monthly records ('p') are stored like every other archive.
bool isArchiveLetter(char letter)
{
    // These letters send the archive buffer; SendArchiveResults takes a record from the reply or
    // the write for the others.
    return isOneOf(letter, "dLhaurkKbFp");
}
bool isControllerArchive(char letter)
{
    return isOneOf(letter, "AUQMHD");
}

// Daily alarms that the database keeps by archive index.
bool readsByIndex(const CChannel &channel)
{
    const int firmware = firmwareOf(channel);
    // Here a run's hint counts as the index of its first record, so it has to move along when
    // records at the front are skipped.
    return channel.IsMireldaProtocol() && channel.request().letter == 'L' &&
           (firmware >= 40 || channel.IsVersion37Platform21() || channel.IsVersion37Platform26To29());
}

// The records of Mirelda-protocol computers that keep values big-endian.
bool turnsByteOrder(const CChannel &channel)
{
    // Used for page and archive results. SendRecordsToDatabase and SendControllerResults ask
    // NeedsByteSwap() alone, without the two exceptions made here.
    return !channel.IsTarvenix() && !channel.IsCosvari() && channel.NeedsByteSwap();
}

// The letter is passed in because it can differ from the request's: a write 'w' is filed under
// 's'.
PacketKey keyOf(const CChannel &channel, char letter)
{
    return {letter, channel.GetRun(), channel.computerNumber()};
}

// A deep copy, so reversing its bytes or emptying the channel's buffer later doesn't affect the
// other. `from` must not exceed the archive size, which both callers check first.
QByteArray bufferBytes(const CChannel &channel, int from)
{
    return QByteArray(reinterpret_cast<const char *>(channel.GetArchiveBuffer()) + from,
                      channel.GetArchiveSize() - from);
}

// Whether the slot of an index reply at `at` holds `record` intact.
bool slotHolds(const std::uint8_t *reply, int at, int end, const std::uint8_t *record, int size,
               const RecordLayout &layout)
{
    // A slot may be longer than its record, as it can also carry CRC bytes; the record's own bytes
    // come first and are compared first.
    const int wire = std::max(layout.wireSize(), size);
    if (at + wire > end || std::memcmp(reply + at, record, static_cast<std::size_t>(size)) != 0)
        return false;
    if (wire == size)
        return true;
    // Equal bytes alone don't prove the match: a slot dropped for its CRC may hold the same data
    // as the record taken after it. Each block is summed as a whole, and a remainder of 0 means
    // intact.
    for (int b = 0; b < layout.blockCount; ++b) {
        const int block = layout.crcBlocks[static_cast<std::size_t>(b)];
        if (CalcCrc16(reply + at, static_cast<std::size_t>(block)) != 0)
            return false;
        at += block;
    }
    return true;
}

// The archive index of each record taken from the index reply in the reply frame:
// the page's first slot has the index the reply names, and a record dropped for a
// bad CRC leaves its slot out.
std::vector<std::uint32_t> takenIndexes(const CChannel &channel, const QByteArray &records, int size)
{
    const std::uint8_t *reply = channel.GetReplyFrame();
    const RecordLayout layout = channel.GetRecordLayout();
    const int wire = std::max(layout.wireSize(), size);
    const int slotCount = reply[10];
    // Slots have to end before the last two bytes of the frame length in byte 2.
    const int end = reply[2] - 2;
    std::vector<std::uint32_t> indexes;
    int next = 0;
    for (qsizetype at = 0; at + size <= records.size(); at += size) {
        const auto *record = reinterpret_cast<const std::uint8_t *>(records.constData()) + at;
        int slot = next;
        // The search starts after the last matched slot, so equal records get different indexes.
        // With archive index 100 and three slots whose middle one was dropped, the first record
        // matches slot 0 and the second passes slot 1 for slot 2, giving 100 and 102.
        while (slot < slotCount && !slotHolds(reply, kIndexRecordsAt + slot * wire, end, record, size, layout))
            ++slot;
        // Without a match the record is taken to sit in the next slot, so every record still gets
        // an index.
        if (slot >= slotCount)
            slot = next;
        indexes.push_back(channel.work().archiveIndex + static_cast<std::uint32_t>(slot));
        next = slot + 1;
    }
    return indexes;
}

// Runs of records with consecutive archive indexes, each with the index of its first.
std::vector<RecordRun> runsByIndex(const CChannel &channel, const QByteArray &taken, const QByteArray &sendable,
                                   const PacketKey &key, int size)
{
    // Matching needs the bytes as they came in the reply, hence `taken`; the runs are cut from
    // `sendable`, which has the same length and record order but may be reversed.
    const std::vector<std::uint32_t> indexes = takenIndexes(channel, taken, size);
    std::vector<RecordRun> runs;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // Indexes 100, 101, 103 make two runs, one from 100 with two records and one from 103. For
        // the first record `runs` is empty, so indexes[i - 1] isn't evaluated.
        if (runs.empty() || indexes[i] != indexes[i - 1] + 1)
            runs.push_back({key, {}, size, indexes[i], true});
        runs.back().records.append(sendable.mid(static_cast<qsizetype>(i) * size, size));
    }
    return runs;
}

// Gives the text for the log; a stored run has none.
QString reasonOf(const RunDelivery &delivery)
{
    switch (delivery.fate) {
    case PacketFate::Refused:
        return text::kPacketRefused.toString().arg(delivery.window);
    case PacketFate::WindowGone:
        return text::kPacketWindowGone.toString().arg(delivery.window);
    case PacketFate::Unanswered:
        return text::kPacketUnanswered.toString().arg(delivery.window);
    case PacketFate::NoWindow:
        // A missing adapter window has its own text; any other missing window reads as gone.
        return delivery.window == QString::fromUtf16(Caption::Adapter)
                   ? text::kNoAdapterWindow.toString()
                   : text::kPacketWindowGone.toString().arg(delivery.window);
    case PacketFate::TooLong:
        return text::kRecordTooLong.toString();
    case PacketFate::Stored:
        break;
    }
    return {};
}

// Counts whole records only; a record size of 0 gives 0 instead of a division by zero.
int recordsIn(const RecordRun &run)
{
    return run.recordSize > 0 ? static_cast<int>(run.records.size() / run.recordSize) : 0;
}

} // namespace

// The road must not be null, as the sends use it unchecked. With `onePageToDb` the whole-archive
// sends return early, leaving the records to the page sends.
ResultOutput::ResultOutput(std::shared_ptr<const PacketRoad> road, bool onePageToDb)
    : m_road(std::move(road)), m_onePageToDb(onePageToDb)
{
}

bool ResultOutput::SendPageResults(CChannel &channel)
{
    if (m_cut)
        return false;
    RecordRun run{keyOf(channel, channel.request().letter), TakePageRecords(channel, m_foundNewer),
                  channel.GetRecordSize(), PacketHint(channel), false};
    if (run.records.isEmpty())
        return true;
    // Has to follow the taking of the records and works on their copy, so the channel's own data
    // keeps the device's order.
    if (turnsByteOrder(channel))
        ReverseRecordBytes(run.key.letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return send(channel, {run});
}

bool ResultOutput::SendRecordsToDatabase(CChannel &channel, std::span<const std::uint8_t> records)
{
    if (m_cut)
        return false;
    // The size check also protects the loop in takenIndexes, which would never end with a size of
    // 0.
    const int size = channel.GetRecordSize();
    if (records.empty() || size <= 0)
        return true;
    const QByteArray taken(reinterpret_cast<const char *>(records.data()), static_cast<qsizetype>(records.size()));
    // Shares its data with `taken` until the reversal writes to it; QByteArray then detaches, and
    // `taken` keeps the original bytes.
    QByteArray sendable = taken;
    const PacketKey key = keyOf(channel, channel.request().letter);
    if (channel.NeedsByteSwap())
        ReverseRecordBytes(key.letter, byteOrderDeviceOf(channel), sendable, size);
    // Only an index reply lets each record's index be worked out; otherwise the page goes as one
    // run with the page's archive index as a plain hint.
    if (channel.GetReplyFrame()[3] == kIndexReply)
        return send(channel, runsByIndex(channel, taken, sendable, key, size));
    return send(channel, {{key, sendable, size, channel.work().archiveIndex, false}});
}

void ResultOutput::StoreControllerGasFacts(CChannel &channel)
{
    // The qualifier is needed: the bare name would find this member and call itself.
    scanner::StoreControllerGasFacts(channel);
}

bool ResultOutput::SendArchiveResults(CChannel &channel)
{
    const char letter = channel.request().letter;
    if ((letter == 's' || letter == 'w') && channel.IsInitiativeController())
        return true; // the network server took the task
    RecordRun run{keyOf(channel, letter == 'w' ? 's' : letter), {}, channel.GetRecordSize(), 0, false};
    if (isArchiveLetter(letter)) {
        if (pagesWentToDatabase(channel) || channel.GetArchiveSize() == 0)
            return true;
        const int from = SkipOldRecords(channel);
        if (from >= channel.GetArchiveSize())
            return true;
        run.records = bufferBytes(channel, from);
        run.indexed = readsByIndex(channel);
        // Skipped records move the hint only when it is an index: with 40-byte records and `from`
        // at 120, the first record sent is 3 further on.
        run.hint = PacketHint(channel) + (run.indexed ? static_cast<std::uint32_t>(from / run.recordSize) : 0u);
    } else {
        run.records = letter == 'w' ? TakeWriteRecord(channel) : TakeReplyRecord(channel);
        run.hint = PacketHint(channel);
        if (run.records.isEmpty())
            return true;
    }
    if (turnsByteOrder(channel))
        ReverseRecordBytes(run.key.letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return sendWhole(channel, run);
}

bool ResultOutput::SendControllerResults(CChannel &channel)
{
    const char letter = channel.request().letter;
    RecordRun run{keyOf(channel, letter), {}, channel.GetRecordSize(), 0, false};
    if (isControllerArchive(letter)) {
        // With pages sent one by one, the archive has already gone out during the read.
        if (m_onePageToDb || channel.GetArchiveSize() == 0)
            return true;
        const int from = SkipOldRecords(channel);
        if (from >= channel.GetArchiveSize())
            return true;
        run.records = bufferBytes(channel, from);
    } else if (letter == 'I' || letter == 'S') {
        run.records = TakeReplyRecord(channel);
    }
    // Also the way out for letters that neither branch handles, whose records stay empty.
    if (run.records.isEmpty())
        return true;
    // Changes only 'D', 'H', 'M' and 'Q' here; ReverseRecordBytes has no fields for 'A', 'U', 'I'
    // and 'S' and leaves them as they are.
    if (channel.NeedsByteSwap())
        ReverseRecordBytes(letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return sendWhole(channel, run);
}

bool ResultOutput::sendWhole(CChannel &channel, const RecordRun &run)
{
    // Asked before sending, so a missing adapter is reported with 0 stored, and the archive buffer
    // keeps its records.
    if (!m_road->KnowsAdapter()) {
        m_cut = true;
        reportCut(channel, 0, recordsIn(run), text::kNoAdapterWindow.toString());
        return false;
    }
    const bool stored = send(channel, {run});
    // The buffer is emptied even when the send failed, so a later call finds no archive to send
    // again.
    channel.SetArchiveSize(0);
    return stored;
}

bool ResultOutput::send(CChannel &channel, const std::vector<RecordRun> &runs)
{
    if (m_cut)
        return false;
    int total = 0;
    for (const RecordRun &run : runs)
        total += recordsIn(run);
    int stored = 0;
    for (const RecordRun &run : runs) {
        const RunDelivery delivery = m_road->Send(run, m_intoBuffer);
        // Added before the check, because a failed run may have been stored in part: with runs of
        // 3 and 2 records, the second failing after one, the report says 4 of 5.
        stored += delivery.storedRecords;
        if (!delivery.stored()) {
            m_cut = true;
            reportCut(channel, stored, total, reasonOf(delivery));
            return false;
        }
    }
    return true;
}

// The log line carries the reason; the status line leaves it out and names the computer and run
// instead.
void ResultOutput::reportCut(CChannel &channel, int stored, int total, const QString &reason)
{
    const QString name = channel.RequestKindName();
    const QString storedText = QString::number(stored);
    const QString totalText = QString::number(total);
    channel.PrintLog(pagingLine(text::kResultCutLog, channel).arg(name, storedText, totalText, reason));
    channel.PrintStatus(pagingLine(text::kResultCutStatus, channel)
                            .arg(QString::number(channel.GetComputerNumber()), QString::number(channel.GetRun()), name,
                                 storedText, totalText));
}

// Pages that went to the database one by one as the read took them: every page
// with OnePageToDB, and the daily alarms that the eeprom loop reads by index.
bool ResultOutput::pagesWentToDatabase(const CChannel &channel) const
{
    const bool dailyAlarmsByPage = channel.request().letter == 'L' && channel.IsEepromDevice() &&
                                   (firmwareOf(channel) >= 40 || channel.IsVersion37Platform21());
    return m_onePageToDb || dailyAlarmsByPage;
}

} // namespace qm::scanner
