/*
 * Counts the limit alarms of a local packet in SendAv and passes the counts to another program's
 * window. beginPacket empties the table, adds it to the packet's tables and queues the message;
 * count then maps each stored alarm through kCountRules and raises one counter. After the commit
 * the queued callback reads SendAv back, adds the pipe's current values and delivers the bytes.
 * SendAv holds the counts of one packet at a time, so beginPacket must come before the first
 * count.
 */
#include "adapter/events/alarmsender.h"

#include "adapter/declarations/livetables.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/schemas.h"
#include "common/captions.h"
#include "platform/process/process.h"
#include "platform/tables/query.h"

#include <QtEndian>

#include <bit>

namespace qm::adapter {

namespace {

using C = SendAvCounter;

// Started by this name, with the argument "1", when its window is missing.
constexpr char kSenderProgram[] = "Gravik.exe";
constexpr char kSenderArgument[] = "1";

// A counter travels as one byte of the message, and 255 is the largest value that fits.
constexpr int kCounterFull = 255;

// Codes whose parameter is the record's T_Param.
constexpr int kParameterOfRecord = -1;

// Maps an alarm code to what it counts. In the table below each vixod code is the vozvrat code of
// the same parameter and limit kind plus 0x80, such as 22 (0x16) and 0x96.
struct CountRule {
    int code;
    int Cod_p;
    SendAvCounter counter;
    int Cod_a;
};

// clang-format off
constexpr CountRule kCountRules[] = {
    {2, 2, C::vozvrat, 1},     {6, 2, C::vozvrat, 2},     {22, 2, C::vozvrat, 2},
    {15, 1, C::vozvrat, 1},    {23, 0, C::vozvrat, 2},    {28, 0, C::vozvrat, 1},
    {42, 0, C::vozvrat, 1},    {32, kParameterOfRecord, C::vozvrat, 1},
    {43, 1, C::vozvrat, 2},
    {0x82, 2, C::vixod, 1},    {0x86, 2, C::vixod, 2},    {0x96, 2, C::vixod, 2},
    {0x8F, 1, C::vixod, 1},    {0x97, 0, C::vixod, 2},    {0x9C, 0, C::vixod, 1},
    {0xAA, 0, C::vixod, 1},    {0xA0, kParameterOfRecord, C::vixod, 1},
    {0xAB, 1, C::vixod, 2},
};
// clang-format on

constexpr int kLastParameter = 2;

QString sendAvName()
{
    return QString::fromLatin1(schemas::SendAv.name);
}

QLatin1StringView counterField(SendAvCounter counter)
{
    return counter == C::vixod ? QLatin1StringView("vixod") : QLatin1StringView("vozvrat");
}

QLatin1StringView markField(SendAvCounter counter)
{
    return counter == C::vixod ? QLatin1StringView("prVix") : QLatin1StringView("prVoz");
}

// Either way the packet starts from an empty table, so counts left by an earlier one cannot enter
// its message.
void emptyOrCreate(const tables::Database &work)
{
    if (work.exists(sendAvName()))
        work.empty(sendAvName());
    else
        CreatSendAv(work);
}

// sendAvCountOf yields the parameters 0, 1 and 2; a row with another Cod_p is sent with the value
// 0.
float valueOfParameter(int Cod_p, const PipeLimitValues &values)
{
    switch (Cod_p) {
    case 0:
        return values.StPress;
    case 1:
        return values.Temp;
    case 2:
        return values.PerPress;
    default:
        return 0;
    }
}

void appendItem(QByteArray &message, const tables::Table &row, int run, const PipeLimitValues &values)
{
    const int Cod_p = row.field(u"Cod_p").asInt();
    // Five single bytes, followed by the four of the float, make the 9 bytes of kItemSize.
    const std::uint8_t item[] = {std::uint8_t(Cod_p), std::uint8_t(run), std::uint8_t(row.field(u"Cod_a").asInt()),
                                 std::uint8_t(row.field(u"vixod").asInt()),
                                 std::uint8_t(row.field(u"vozvrat").asInt())};
    message.append(reinterpret_cast<const char *>(item), sizeof item);
    char value[4];
    // Fixes the byte order whatever the host's: 1.0 goes out as 00 00 80 3F.
    qToLittleEndian(std::bit_cast<std::uint32_t>(valueOfParameter(Cod_p, values)), value);
    message.append(value, sizeof value);
}

QString senderClass()
{
    return QString::fromUtf16(Caption::AlarmSenderClass);
}
QString senderCaption()
{
    return QString::fromUtf16(Caption::AlarmSender);
}

} // namespace

std::optional<SendAvCount> sendAvCountOf(int code, int parameter)
{
    for (const CountRule &rule : kCountRules) {
        if (rule.code != code)
            continue;
        if (rule.Cod_p != kParameterOfRecord)
            return SendAvCount{rule.Cod_p, rule.counter, rule.Cod_a};
        // Codes 32 and 0xA0 come this far: code 32 with parameter 1 gives {1, vozvrat, 1}, with
        // parameter 3 nothing.
        if (parameter < 0 || parameter > kLastParameter)
            return std::nullopt;
        return SendAvCount{parameter, rule.counter, rule.Cod_a};
    }
    return std::nullopt;
}

void contAv(tables::Table &sendAv, const SendAvCount &count)
{
    const QLatin1StringView counter = counterField(count.counter);
    const QLatin1StringView mark = markField(count.counter);
    sendAv.setFilter(QStringLiteral("Cod_p"), count.Cod_p, QStringLiteral("Cod_a"), count.Cod_a);
    const bool counting = sendAv.locate(mark, 0);
    // The filter serves the search alone and must not stay on the shared table. The edit below
    // relies on the cursor still standing on the row found.
    sendAv.clearFilter();
    if (counting) {
        sendAv.edit();
    } else {
        sendAv.append();
        sendAv.field(u"Cod_p").setInt(count.Cod_p);
        sendAv.field(u"Cod_a").setInt(count.Cod_a);
        // Both marks start at 0, the value locate looks for, so that later alarms of either
        // counter find this row.
        sendAv.field(u"prVix").setInt(0);
        sendAv.field(u"prVoz").setInt(0);
    }
    const int counted = sendAv.field(counter).asInt() + 1;
    sendAv.field(counter).setInt(counted);
    // The 255th alarm sets the mark and the 256th opens a new row. The other counter's mark is
    // untouched, so this row can go on counting for that one.
    if (counted >= kCounterFull)
        sendAv.field(mark).setInt(1);
    sendAv.post();
}

PipeLimitValues pipeLimitValues(const tables::Database &live, int pipeKey)
{
    const QString mgnov = QString::fromLatin1(schemas::mgnov.name);
    if (!live.exists(mgnov))
        return {};
    // Should a pipe have several rows, the one with the lowest rowid is taken.
    tables::Query row(live,
                      QStringLiteral("SELECT StPress, Temp, PerPress FROM {%1} WHERE N_QorNit = ? ORDER BY rowid LIMIT 1")
                          .arg(mgnov),
                      {pipeKey});
    row.open();
    if (row.eof())
        return {};
    return {float(row.field(0).asDouble()), float(row.field(1).asDouble()), float(row.field(2).asDouble())};
}

QByteArray AlarmSenderMessage(const tables::Database &work, std::uint32_t number, int run,
                              const PipeLimitValues &values)
{
    namespace m = alarmsendermessage;
    QByteArray message;
    message.append(char(m::kMark));
    message.append(char(number & 0xFF));
    message.append(char(0)); // the size + 2, set below
    message.append(char(m::kKind));
    message.append(char(m::kVersion));
    tables::Table sendAv = work.open(sendAvName());
    int items = 0;
    // Rows beyond kMaxItems are left out of the message.
    for (bool more = sendAv.first(); more && items < m::kMaxItems; more = sendAv.next(), ++items)
        appendItem(message, sendAv, run, values);
    // The size must fit one byte: 27 items give 5 + 27 * 9 + 2 = 250, while a 28th would give 259
    // and wrap.
    message[2] = char(message.size() + 2);
    return message;
}

AlarmSender::AlarmSender(const AdapterSettings &settings, tables::Database work, tables::Database live,
                         Options options)
    : settings_(settings), work_(std::move(work)), live_(std::move(live)), options_(options)
{
}

bool AlarmSender::counts(const PacketContext &context) const
{
    return !context.network && settings_.Send_Avar;
}

void AlarmSender::beginPacket(PacketContext &context, PacketTables &tables)
{
    if (!counts(context))
        return;
    emptyOrCreate(work_);
    tables.adopt(work_.open(sendAvName()));
    // The callback gets copies of these numbers, so it does not depend on the context still
    // existing when it runs.
    const std::uint32_t number = context.number;
    const int run = context.run;
    const int pipeKey = context.pipeKey;
    // The message is built before anything waits: a packet handled during the wait
    // empties SendAv for its own alarms.
    context.afterCommit([this, number, run, pipeKey] {
        deliver(AlarmSenderMessage(work_, number, run, pipeLimitValues(live_, pipeKey)));
    });
}

void AlarmSender::count(PacketTables &tables, const StoredAlarm &alarm) const
{
    if (const std::optional<SendAvCount> counted = sendAvCountOf(alarm.code, alarm.parameter))
        contAv(tables.open(sendAvName()), *counted);
}

void AlarmSender::deliver(const QByteArray &message) const
{
    winmsg::Hwnd sender = winmsg::FindWindow(senderClass(), senderCaption());
    if (!sender)
        sender = startSender();
    // startSender has already logged why there is no window.
    if (!sender)
        return;
    const winmsg::SendResult sent = winmsg::SendCopyData(sender, 0, 0, message, options_.deadline);
    // A message that is not taken is logged and not sent again.
    if (!sent.answered())
        qCWarning(lcAdapter) << "the alarm sender did not take the alarms of a packet";
}

winmsg::Hwnd AlarmSender::startSender() const
{
    const process::Started started = process::start(
        {QString::fromLatin1(kSenderProgram), QString::fromLatin1(kSenderArgument)}, winmsg::ShowCommand::Minimize);
    if (!started) {
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the alarm sender %1 cannot be started: %2").arg(started.program, started.error);
        return 0;
    }
    // This wait and the later send each have the full deadline, so with the default 10000 ms a
    // delivery may hold the caller for about 20 seconds.
    const winmsg::Hwnd window = process::WaitForWindow(senderClass(), senderCaption(), options_.deadline);
    if (!window)
        qCWarning(lcAdapter).noquote() << QStringLiteral("the alarm sender showed no window within %1 ms")
                                              .arg(options_.deadline.count());
    return window;
}

} // namespace qm::adapter
