/*
 * Asks the database adapter for the last stored record of a computer's run and turns the 32-bit
 * answer into the period to read next. The query finds or starts the adapter, sends the packed key
 * and decodes the answer. The same number can be a special code, an archive index or a packed
 * time, and only the question tells the last two apart, so it goes along into the decoding.
 */
#include "scanner/requests/lastrecordquery.h"

#include "common/captions.h"
#include "common/config/pipestart.h"
#include "common/lastrecordanswers.h"
#include "common/messages.h"
#include "common/scanpacket.h"
#include "common/timecodes.h"
#include "scanner/channel/channel.h"
#include "scanner/paging/pagingread.h"
#include "scanner/records/boards.h"
#include "scanner/requests/partnerwindow.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/results/packetroad.h"

#include <optional>

namespace qm::scanner {

namespace {

// Daily alarms that these computers keep by archive index.
bool answersWithIndex(const LastRecordQuestion &q)
{
    if (q.letter != 'L' || !q.mireldaProtocol)
        return false;
    // Firmware 37 qualifies only on board 21 or boards 26 to 29; from 40 on the board does not
    // matter.
    return q.firmware >= 40 || (q.firmware == 37 && (q.board == 21 || onBoards26To29(q.board)));
}

void setBegin(RequestPeriod &period, const Calendar31Seconds::Fields &at)
{
    period.beginSecond = at.second;
    period.beginMinute = at.minute;
    period.beginHour = at.hour;
    period.beginDay = at.day;
    period.beginMonth = at.month;
    // The period counts years from 2000, so 2024 is kept as 24.
    period.beginYear = at.year - 2000;
}

// The adapter's answer; none when it did not answer.
std::optional<std::int32_t> askAdapter(CChannel &channel, winmsg::Hwnd adapter, const QString &caption,
                                       const PacketKey &key)
{
    const winmsg::SendResult sent = winmsg::SendMessage(adapter, WM_LAST_RECORD_QUERY, 0, key.pack());
    if (sent.answered())
        return sent.result;
    // A stop also ends the wait without an answer, and then nothing is logged.
    if (!channel.stopSignal().requested())
        channel.PrintLog(pagingLine(text::kPartnerUnanswered, channel).arg(caption));
    return std::nullopt;
}

} // namespace

RequestPeriod WholeArchivePeriod(const QDateTime &now)
{
    // The begin fields not set here, the year among them, keep the defaults of RequestPeriod.
    RequestPeriod period;
    period.beginMonth = 1;
    period.beginDay = 1;
    period.endMonth = now.date().month();
    period.endDay = now.date().day();
    period.endYear = now.date().year() - 2000;
    period.endHour = now.time().hour();
    return period;
}

LastRecord DecodeLastRecordAnswer(std::int32_t answer, const LastRecordQuestion &question, const QDateTime &now)
{
    LastRecord record{LastRecord::Outcome::Go, false, WholeArchivePeriod(now)};
    // The special codes must be sorted out first, or they would be decoded as an index or a time.
    if (answer == LAST_RECORD_NO_PIPE) {
        record.outcome = LastRecord::Outcome::NoIdentification;
    } else if (const std::optional<QString> table = busyTableOf(answer)) {
        record.outcome = LastRecord::Outcome::TableBusy;
        record.busyTable = *table;
    } else if (answer == LAST_RECORD_NO_INDEX_YET) {
        record.noIndexYet = true;
    } else if (answersWithIndex(question)) {
        // The index travels in the field for seconds; the other begin fields keep their
        // whole-archive values.
        record.period.beginSecond = answer;
    } else {
        setBegin(record.period, Calendar31Seconds::fields(answer));
    }
    return record;
}

LastRecord QueryLastRecord(CChannel &channel, PacketRoad &road, const LastRecordQuestion &question)
{
    const QString caption = QString::fromUtf16(Caption::Adapter);
    const QString command = channel.environment().ini.modules().read(ombrel::modules::kalmet);
    const winmsg::Hwnd adapter = FindOrStartPartner(channel, caption, command, command);
    if (adapter == 0)
        return {};
    road.SetAdapterWindow(adapter);
    const std::optional<std::int32_t> answer =
        askAdapter(channel, adapter, caption, PacketKey{question.letter, question.run, question.number});
    if (!answer)
        return {};
    const QDateTime now = channel.environment().clock();
    LastRecord record = DecodeLastRecordAnswer(*answer, question, now);
    // Only an answer that is a packed time can be compared with the pipe start.
    if (record.outcome == LastRecord::Outcome::Go && !record.noIndexYet && !answersWithIndex(question)) {
        const auto start = ombrel::pipeStart(channel.environment().ini.qor(question.number), now.date());
        record.beginIsPipeStart = start && Calendar31Seconds::encode(start->time()) == *answer;
    }
    return record;
}

} // namespace qm::scanner
