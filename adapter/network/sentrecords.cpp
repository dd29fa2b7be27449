/*
 * Decides whether a record is new by counting the rows its table holds at the record's key and
 * comparing that with how often the zone shows the reading. For an ordinary reading the count
 * settles it. At a repeated one admit() also compares the record's bytes, through isKept() and
 * keep(), with those in AutumnRec. The count, the lookup and the kept row all take their time from
 * rowReading(), so they speak of the same reading.
 */
#include "adapter/network/sentrecords.h"

#include "common/netrecord.h"
#include "common/wallclock.h"
#include "common/zonereadings.h"
#include "platform/tables/query.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <utility>

namespace qm::adapter {

namespace {

// Fields of the keys beside pipe, run and reading, as offsets in the packet data.
constexpr int kAlarmSitAt = 25;  // 'L', 64-bit
constexpr int kAlarmCodeAt = 10; // 'a', T_Avar
constexpr int kChangedAt = 11;   // 'u', Ch_Par

// The rest of the record's key beside pipe, run and reading, where its letter has one.
std::optional<std::pair<QString, QVariant>> keyBesideReading(const PacketContext &context)
{
    // These reads need data of at least 33 bytes for 'L' (25 + 8), 11 for 'a' and 12 for 'u'.
    const QByteArray &data = context.data;
    switch (context.letter) {
    case 'L':
        return std::pair{QStringLiteral("AlarmSit"),
                         QVariant(qFromLittleEndian<qint64>(data.constData() + kAlarmSitAt))};
    case 'a':
        // Through uint8_t a code above 127 stays positive: byte 0xC8 gives 200, not -56.
        return std::pair{QStringLiteral("T_Avar"), QVariant(int(std::uint8_t(data[kAlarmCodeAt])))};
    case 'u':
        return std::pair{QStringLiteral("Ch_Par"), QVariant(int(std::uint8_t(data[kChangedAt])))};
    default:
        return std::nullopt;
    }
}

// The rows `table` holds at the record's key.
qint64 rowsAtKey(tables::Table &table, const PacketContext &context)
{
    QString sql =
        QStringLiteral("SELECT count(*) FROM {%1} WHERE N_QorNit = ? AND Nitka = ? AND Dat = ?").arg(table.name());
    QVariantList values = {context.pipeKey, context.run, rowReading(context)};
    // Placeholders are bound by position, so the extra condition and its value both go last.
    if (const auto besides = keyBesideReading(context)) {
        sql += QStringLiteral(" AND %1 = ?").arg(besides->first);
        values.append(besides->second);
    }
    tables::Query rows(table, sql, values);
    rows.open();
    // A count gives one row even when nothing matches, so field 0 can be read without a check.
    return rows.field(0).asInt64();
}

// What the device sent: the record from its type byte, without its CRC (which
// follows from the rest), as hexadecimal text.
QByteArray sentBytes(const PacketContext &context)
{
    const qsizetype from = NetRecordHeader::kLength;
    return context.data.mid(from, context.dataLength() - from).toHex();
}

} // namespace

QDateTime rowReading(const PacketContext &context)
{
    // A 'd' or 'r' record made at 14:37 stands at 14:00; an 'L', 'a' or 'u' record keeps 14:37.
    const QDateTime &time = context.recordTime;
    if (context.letter != 'd' && context.letter != 'r')
        return time;
    return wallClock(time.date(), QTime(time.time().hour(), 0));
}

SentRecords::SentRecords(const LiveStore &store) : store_(store) {}

bool SentRecords::admit(tables::Table &table, const PacketContext &context) const
{
    const qint64 stored = rowsAtKey(table, context);
    const int shown = timesTheZoneShows(rowReading(context));
    // With shown 1, a single stored row refuses the record. With shown 2, none or one lets it go
    // on to the bytes, and two refuse it whatever its bytes are. The max leaves room for one row
    // should the zone show the reading no times at all.
    if (stored >= std::max(shown, 1))
        return false;
    if (shown > 1) {
        const QByteArray sent = sentBytes(context);
        // Without a row at the key, kept bytes do not refuse the record: a first row that failed
        // after keep() is taken at its next offer, and its bytes are then kept once more.
        if (stored > 0 && isKept(context, sent))
            return false;
        keep(context, sent);
    }
    return true;
}

bool SentRecords::isKept(const PacketContext &context, const QByteArray &sent) const
{
    // AutumnRec serves all letters, so the letter is part of the key here.
    tables::Table kept = store_.openUsable(QLatin1StringView(kAutumnRecords));
    tables::Query alike(kept,
                        QStringLiteral("SELECT count(*) FROM {%1} WHERE N_QorNit = ? AND Nitka = ? AND Letter = ? "
                                       "AND Dat = ? AND Sent = ?")
                            .arg(QLatin1StringView(kAutumnRecords)),
                        {context.pipeKey, context.run, QString(QLatin1Char(context.letter)), rowReading(context),
                         QString::fromLatin1(sent)});
    alike.open();
    return alike.field(0).asInt64() > 0;
}

void SentRecords::keep(const PacketContext &context, const QByteArray &sent) const
{
    tables::Table kept = store_.openUsable(QLatin1StringView(kAutumnRecords));
    tables::Transaction transaction(kept);
    // The fields filled here are those isKept() looks up; a change to one side must be made on the
    // other.
    kept.append();
    kept.field(u"N_QorNit").setInt(context.pipeKey);
    kept.field(u"Nitka").setInt(context.run);
    kept.field(u"Letter").setString(QString(QLatin1Char(context.letter)));
    kept.field(u"Dat").setDateTime(rowReading(context));
    kept.field(u"Sent").setString(QString::fromLatin1(sent));
    kept.post();
    transaction.commit();
}

} // namespace qm::adapter
