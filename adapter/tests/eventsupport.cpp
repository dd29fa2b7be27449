/*
 * Builds device records byte by byte and sets up the fixture on which event decoders are tested.
 * The record builders start from zeroed bytes and write values little-endian at the offsets a
 * layout declares, so a test names just the columns it needs. The fixture writes the settings
 * file, restarts the adapter, makes the twins and legacy files from the new settings, and then
 * registers the decoders with them. That order matters, because each step uses what the one before
 * it made. Stored rows are read back through SQL as column and value maps.
 */
#include "adapter/tests/eventsupport.h"

#include "adapter/events/parameterpackets.h"
#include "common/netrecord.h"
#include "common/timecodes.h"
#include "platform/tables/query.h"

#include <QtEndian>

#include <algorithm>
#include <bit>

namespace qm::adapter::test {

namespace {

using namespace std::chrono_literals;
using events::ColumnKind;

// A negative position writes nothing, which lets a time layout leave out a part such as the
// seconds. Any other position must lie inside the record.
void putByte(QByteArray &record, int at, int value)
{
    if (at >= 0)
        record[at] = char(value);
}

// Writes straight into the buffer without a bounds check, so the record must already be long
// enough for the column's offset and width.
void putColumn(QByteArray &record, const events::Column &column, const QVariant &value)
{
    char *at = record.data() + column.offset;
    switch (column.kind) {
    case ColumnKind::Byte:
        *at = char(value.toInt());
        return;
    case ColumnKind::Word:
        qToLittleEndian(std::uint16_t(value.toInt()), at);
        return;
    case ColumnKind::Float:
        // The float goes through its bit pattern so that its byte order is fixed too: 1.0f is
        // stored as 00 00 80 3F.
        qToLittleEndian(std::bit_cast<std::uint32_t>(value.toFloat()), at);
        return;
    case ColumnKind::Chars:
        // A longer text is cut to the column's width; a shorter one leaves the remaining bytes as
        // they were, and no terminator is added.
        std::copy_n(value.toByteArray().constData(), std::min<qsizetype>(value.toByteArray().size(), column.chars),
                    at);
        return;
    }
}

void putColumns(QByteArray &record, const events::EventLayout &layout, const QVariantMap &values)
{
    for (const events::Column &column : layout.columns) {
        // The lookup starts from the layout, so a key in `values` that matches no column is passed
        // over silently and its bytes stay 0.
        const auto value = values.find(QLatin1StringView(column.name));
        if (value != values.end())
            putColumn(record, column, *value);
    }
}

} // namespace

QByteArray eventRecord(const events::EventLayout &layout, int size, const RecordTimeLayout &time,
                       const QDateTime &when, const QVariantMap &values)
{
    QByteArray record(size, '\0');
    const QDate date = when.date();
    // The year is one byte counted from 2000, so 2024 is stored as 24.
    putByte(record, time.year, date.year() - 2000);
    putByte(record, time.month, date.month());
    putByte(record, time.day, date.day());
    putByte(record, time.hour, when.time().hour());
    putByte(record, time.minute, when.time().minute());
    putByte(record, time.second, when.time().second());
    putColumns(record, layout, values);
    return record;
}

QByteArray networkRecord(const events::EventLayout &layout, char letter, int type, int run, const QDateTime &when,
                         const QVariantMap &values)
{
    const NetRecordHeader header{std::uint8_t(run), 1, 21, 45, letter};
    QByteArray data = header.bytes();
    data.append(char(type));
    // The result is taken without a check, so `when` must be a time that DeviceMinutes can pack.
    data.append(DeviceMinutes::pack(when).value());
    // The header is part of the resized data, so the column offsets count from the header's first
    // byte.
    data.resize(layout.bytesRead, '\0');
    putColumns(data, layout, values);
    // The CRC bytes stay 0 and come after the layout's bytes, which makes the record bytesRead + 2
    // long.
    return data + QByteArray(2, '\0');
}

void EventTest::SetUp()
{
    IntakeTest::SetUp();
    configure({}, {});
}

void EventTest::TearDown()
{
    // The decoders go first because they were registered with the twins and legacy files destroyed
    // next.
    decoders = Decoders{};
    legacyFiles.reset();
    twins.reset();
    IntakeTest::TearDown();
}

void EventTest::configure(const QByteArray &files, const QByteArray &view, Alerts *alerts)
{
    writeTarvenix("[Files]\nBase_Path=c:\\base\n" + files + "[view]\n" + view);
    decoders = Decoders{};
    restartAdapter();
    twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
    legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
    // Without alerts from the caller the watched alarms go to `spy`. Neither `spy` nor `beeps` is
    // reset here, so both carry over when a test configures again.
    registerEventDecoders(decoders, *setup,
                          {adapter->databases().types, alerts ? *alerts : spy, *twins, *legacyFiles,
                           [this] { ++beeps; }, senderOptions});
    registerParameterPackets(decoders, *setup);
}

void EventTest::putAlarmTexts(const QString &table, const std::vector<AlarmTexts> &texts) const
{
    const tables::Database &types = adapter->databases().types;
    QDir().mkpath(types.folder());
    types.create(table, {{QStringLiteral("Type"), tables::FieldType::Long},
                         {QStringLiteral("Case1"), tables::FieldType::Alpha, 60},
                         {QStringLiteral("Case2"), tables::FieldType::Alpha, 60}});
    tables::Table rows = types.open(table);
    for (const AlarmTexts &text : texts) {
        rows.append();
        rows.field(u"Type").setInt(text.code);
        rows.field(u"Case1").setString(QString::fromUtf16(text.before));
        rows.field(u"Case2").setString(QString::fromUtf16(text.after));
        rows.post();
    }
}

// A missing table gives an empty list, just like a table without rows for the pipe. The column and
// table names become part of the SQL text; the key is bound as a parameter.
QList<QVariantMap> EventTest::rows(const QString &table, int pipeKey, const QStringList &columns) const
{
    QList<QVariantMap> found;
    if (!base().exists(table))
        return found;
    tables::Query query(base(),
                        QStringLiteral("SELECT %1 FROM {%2} WHERE N_QorNit = ? ORDER BY rowid")
                            .arg(columns.join(QLatin1String(", ")), table),
                        {pipeKey});
    query.open();
    for (bool more = query.first(); more; more = query.next()) {
        QVariantMap row;
        // Values are matched to names by position, which holds because the select list is joined
        // from the same `columns`.
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns[i], query.field(i).asVariant());
        found.append(row);
    }
    return found;
}

} // namespace qm::adapter::test
