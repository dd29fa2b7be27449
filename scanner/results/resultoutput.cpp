/*
 * Turns what a request has read into record runs and sends them down the packet road. Pages go one
 * at a time through the hand-over thread while the read continues; whole archives and single
 * parameter records are sent on the calling thread. Both ways first settle the page in flight,
 * then bring the bytes into database order, and both end in account, which adds up the stored
 * records and reports a cut. Once a run is cut, the output stays cut and sends nothing more.
 */
#include "scanner/results/resultoutput.h"

#include "common/captions.h"
#include "scanner/channel/channel.h"
#include "scanner/paging/pagingread.h"
#include "scanner/results/byteorder.h"
#include "scanner/results/devicefacts.h"
#include "scanner/results/resultrecords.h"
#include "scanner/results/resulttexts.h"

namespace qm::scanner {

namespace {

// Monthly records ('p') are stored like every other archive.
bool isArchiveLetter(char letter)
{
    return isOneOf(letter, "dLhaurkKbFp");
}
bool isControllerArchive(char letter)
{
    return isOneOf(letter, "AUQMHD");
}

// Daily alarms that the database keeps by archive index.
bool readsByIndex(const CChannel &channel)
{
    // Firmware 40 and later qualifies by number alone, firmware 37 just on the platforms named.
    // For these archives the packet hint counts records, so it has to move along with every record
    // left out.
    const int firmware = firmwareOf(channel);
    return channel.IsMireldaProtocol() && channel.request().letter == 'L' &&
           (firmware >= 40 || channel.IsVersion37Platform21() || channel.IsVersion37Platform26To29());
}

PacketKey keyOf(const CChannel &channel, char letter)
{
    return {letter, channel.GetRun(), channel.computerNumber()};
}

QByteArray bufferBytes(const CChannel &channel, int from)
{
    // Copies the bytes, so a later byte swap leaves the channel's buffer as it was. The start must
    // not lie past the archive's end: QByteArray takes a negative length as a request to search
    // for a terminating zero.
    return QByteArray(reinterpret_cast<const char *>(channel.GetArchiveBuffer()) + from,
                      channel.GetArchiveSize() - from);
}

QString reasonOf(const RunDelivery &delivery)
{
    switch (delivery.fate) {
    case PacketFate::Refused:
        return text::kPacketRefused.toString().arg(delivery.window);
    case PacketFate::TableBusy:
        return text::kPacketTableBusy.toString().arg(delivery.window);
    case PacketFate::WindowGone:
        return text::kPacketWindowGone.toString().arg(delivery.window);
    case PacketFate::Unanswered:
        return text::kPacketUnanswered.toString().arg(delivery.window);
    case PacketFate::NoWindow:
        // No window has two meanings: the adapter was never found, or the result had already gone
        // into the packet buffer, whose window has since disappeared. The window named in the
        // delivery tells them apart.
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

int recordsIn(const RecordRun &run)
{
    return run.recordSize > 0 ? static_cast<int>(run.records.size() / run.recordSize) : 0;
}

} // namespace

ResultOutput::ResultOutput(std::shared_ptr<const PacketRoad> road, bool onePageToDb)
    : m_road(std::move(road)), m_onePageToDb(onePageToDb)
{
}

bool ResultOutput::SendPageResults(CChannel &channel)
{
    // Settles the page before this one first, so its failure surfaces here and stops the read
    // before more records are taken.
    if (!PagesStored(channel))
        return false;
    RecordRun run{keyOf(channel, channel.request().letter), TakePageRecords(channel, m_foundNewer),
                  channel.GetRecordSize(), PacketHint(channel), false};
    // A page without records to store is no failure; the read may go on.
    if (run.records.isEmpty())
        return true;
    if (channel.NeedsByteSwap())
        ReverseRecordBytes(run.key.letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return handOverPage(channel, std::move(run));
}

bool ResultOutput::SendRecordsToDatabase(CChannel &channel, const PageRecords &records)
{
    if (!PagesStored(channel))
        return false;
    // The bytes are copied because the job outlives this call, and the caller's page may be gone
    // by the time it runs.
    RecordRun run{keyOf(channel, channel.request().letter),
                  QByteArray(reinterpret_cast<const char *>(records.bytes.data()),
                             static_cast<qsizetype>(records.bytes.size())),
                  channel.GetRecordSize(), records.hint, records.byIndex};
    if (run.records.isEmpty() || run.recordSize <= 0)
        return true;
    if (channel.NeedsByteSwap())
        ReverseRecordBytes(run.key.letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return handOverPage(channel, std::move(run));
}

void ResultOutput::StoreControllerGasFacts(CChannel &channel)
{
    // The qualified name reaches the free function; without it the call would find this member and
    // recurse without end.
    scanner::StoreControllerGasFacts(channel);
}

bool ResultOutput::PagesStored(CChannel &channel)
{
    // With nothing in flight the answer is the lasting one: false from the first cut on.
    if (!m_handOver.inFlight())
        return !m_cut;
    // Waiting also hands m_intoBuffer back: the job writes it on the other thread, and it may be
    // read here only after the job has ended.
    return account(channel, m_pageInFlight, m_handOver.wait());
}

bool ResultOutput::SendArchiveResults(CChannel &channel)
{
    const char letter = channel.request().letter;
    if ((letter == 's' || letter == 'w') && channel.IsInitiativeController())
        return true; // the network server took the task
    // Written parameters are stored under letter s, like parameters that were read, and the byte
    // swap below goes by that letter too.
    RecordRun run{keyOf(channel, letter == 'w' ? 's' : letter), {}, channel.GetRecordSize(), 0, false};
    if (isArchiveLetter(letter)) {
        if (pagesWentToDatabase(channel) || channel.GetArchiveSize() == 0)
            return true;
        const int from = SkipOldRecords(channel);
        if (from >= channel.GetArchiveSize())
            return true;
        run.records = bufferBytes(channel, from);
        run.indexed = readsByIndex(channel);
        // With 45-byte records and 90 old bytes skipped, an indexed run starts 2 records in, so a
        // hint of 100 becomes 102. Other archives keep the hint unchanged.
        run.hint = PacketHint(channel) + (run.indexed ? static_cast<std::uint32_t>(from / run.recordSize) : 0u);
    } else {
        run.records = letter == 'w' ? TakeWriteRecord(channel) : TakeReplyRecord(channel);
        run.hint = PacketHint(channel);
        if (run.records.isEmpty())
            return true;
    }
    if (channel.NeedsByteSwap())
        ReverseRecordBytes(run.key.letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return sendWhole(channel, run);
}

bool ResultOutput::SendControllerResults(CChannel &channel)
{
    const char letter = channel.request().letter;
    RecordRun run{keyOf(channel, letter), {}, channel.GetRecordSize(), 0, false};
    if (isControllerArchive(letter)) {
        if (m_onePageToDb || channel.GetArchiveSize() == 0)
            return true;
        const int from = SkipOldRecords(channel);
        if (from >= channel.GetArchiveSize())
            return true;
        // The hint stays 0 and the run unindexed for all controller results.
        run.records = bufferBytes(channel, from);
    } else if (letter == 'I' || letter == 'S') {
        run.records = TakeReplyRecord(channel);
    }
    if (run.records.isEmpty())
        return true;
    if (channel.NeedsByteSwap())
        ReverseRecordBytes(letter, byteOrderDeviceOf(channel), run.records, run.recordSize);
    return sendWhole(channel, run);
}

bool ResultOutput::sendWhole(CChannel &channel, const RecordRun &run)
{
    // A page still on its way must be stored first, so that records arrive in the order read and
    // the counters are not touched from two sides.
    if (!PagesStored(channel))
        return false;
    // Asked even when a packet buffer could take the records. This exit leaves the archive size as
    // it is.
    if (!m_road->KnowsAdapter()) {
        m_cut = true;
        reportCut(channel, m_storedRecords, m_storedRecords + recordsIn(run), text::kNoAdapterWindow.toString());
        return false;
    }
    const bool stored = send(channel, run);
    // Emptied after a cut as well, so a further call for the same archive finds nothing to send.
    channel.SetArchiveSize(0);
    return stored;
}

bool ResultOutput::send(CChannel &channel, const RecordRun &run)
{
    return account(channel, recordsIn(run), m_road->Send(run, m_intoBuffer, channel.stopSignal()));
}

// The page goes on its way and the read goes on; nothing else of this request is
// sent, and no other state of this output changes, until it has been waited for.
bool ResultOutput::handOverPage(CChannel &channel, RecordRun run)
{
    m_pageInFlight = recordsIn(run);
    // The job owns its run and shares the road, but holds m_intoBuffer and the stop signal by
    // reference; both must outlive it.
    m_handOver.start([road = m_road, run = std::move(run), &intoBuffer = m_intoBuffer,
                      &stop = channel.stopSignal()] { return road->Send(run, intoBuffer, stop); });
    // True means handed over, not stored; the outcome comes with the next PagesStored.
    return true;
}

bool ResultOutput::account(CChannel &channel, int records, const RunDelivery &delivery)
{
    // Kept for the total: with 30 records stored before and 12 of a 20-record run stored now, the
    // report says 42 of 50.
    const int before = m_storedRecords;
    m_storedRecords += delivery.storedRecords;
    if (delivery.stored())
        return true;
    m_cut = true;
    reportCut(channel, m_storedRecords, before + records, reasonOf(delivery));
    return false;
}

void ResultOutput::reportCut(CChannel &channel, int stored, int total, const QString &reason)
{
    const QString name = channel.RequestKindName();
    const QString storedText = QString::number(stored);
    const QString totalText = QString::number(total);
    // One arg call with all the texts fills every placeholder in a single pass, so a percent sign
    // inside a name or reason is not taken for a placeholder.
    channel.PrintLog(pagingLine(text::kResultCutLog, channel).arg(name, storedText, totalText, reason));
    channel.PrintStatus(pagingLine(text::kResultCutStatus, channel)
                            .arg(QString::number(channel.GetComputerNumber()), QString::number(channel.GetRun()), name,
                                 storedText, totalText));
}

// Pages that went to the database one by one as the read took them.
bool ResultOutput::pagesWentToDatabase(const CChannel &channel) const
{
    return m_onePageToDb || DailyAlarmsGoByPage(channel);
}

} // namespace qm::scanner
