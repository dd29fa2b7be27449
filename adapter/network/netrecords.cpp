#include "adapter/network/netrecords.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/pipefacts.h"
#include "adapter/decoders/dosletters.h"
#include "adapter/decoders/staticlayouts.h"
#include "common/device.h"
#include "common/netrecord.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "platform/tables/query.h"

#include <stdexcept>
#include <utility>

namespace qm::adapter {

namespace {

namespace key = ombrel::qor;

// A device fact goes into ombrel.ini only when it differs from what is there: a
// message adds no keys of empty facts and does not rewrite the file each time.
template <typename Key, typename... Index>
void writeChangedFact(ombrel::SectionWriter<ombrel::Kind::Qor> &facts, const QorSection &current, const Key &key,
                      const QString &text, int maxChars, Index... index)
{
    if (current.read(key, index...) == sanitizeDeviceText(text, maxChars))
        return;
    if constexpr (sizeof...(index) == 0)
        facts.writeDeviceText(key, text, maxChars);
    else
        facts.writeDeviceText(key, index..., text, maxChars);
}

constexpr int kTimeAt = NetRecordHeader::kLength + 1;
constexpr int kStaticTimeAt = 459;

// Names of a static record that go into the section, 32 bytes each.
constexpr int kNameBytes = 32;
constexpr int kRunNameAt = 114;
constexpr int kCounterTypeAt = 178;
constexpr int kCounterModelAt = 301; // up to CR or LF
constexpr int kCounterModelBytes = 8;
constexpr int kComplexNameAt = 355;
constexpr int kSerialTextAt = 381;
constexpr int kFirmwareTextAt = 419;

std::optional<QDateTime> minutesAt(const QByteArray &data, int at)
{
    return DeviceMinutes::decode(data.mid(at, 3));
}

// The device's time of reading a static record, to the second where its seconds
// byte holds one, as the static decoder stamps the rows with it.
std::optional<QDateTime> readingTimeAt(const QByteArray &data)
{
    if (const std::optional<QDateTime> read = DeviceMinutes::decode(data.mid(kStaticTimeAt, 4)))
        return read;
    return minutesAt(data, kStaticTimeAt);
}

bool endsPacket(char letter)
{
    return letter == 'L' || letter == 'a';
}

// The reading times of the static rows stored for the pipe and, newest of any
// run, for its device.
struct StoredStatics {
    QDateTime pipe;
    QDateTime device;
};

StoredStatics storedStatics(tables::Table &stat, const PacketContext &context)
{
    tables::Query rows(stat, QStringLiteral("SELECT Nitka, Dat FROM {%1} WHERE N_QorNit = ?").arg(stat.name()),
                       {context.pipeKey});
    rows.open();
    StoredStatics stored;
    for (bool more = rows.first(); more; more = rows.next()) {
        const QDateTime read = wallClock(rows.field(1).asDateTime());
        if (rows.field(0).asInt64() == context.run && (!stored.pipe.isValid() || read > stored.pipe))
            stored.pipe = read;
        if (!stored.device.isValid() || read > stored.device)
            stored.device = read;
    }
    return stored;
}

// A static record read before the one stored for its pipe comes late (offered
// again after newer ones): its rows and names would put older values over newer
// ones. One read before another run's stored record still fills its own pipe's
// rows, but leaves the device's names and facts as the newer record wrote them.
bool isStaticSuperseded(tables::Table &stat, PacketContext &context)
{
    const StoredStatics stored = storedStatics(stat, context);
    context.olderThanDeviceFacts = stored.device.isValid() && context.recordTime < stored.device;
    if (!stored.pipe.isValid() || context.recordTime >= stored.pipe)
        return false;
    qCInfo(lcAdapter).noquote() << QStringLiteral("the static record %1 read at %2 is older than the one stored (%3); "
                                                  "it stays out")
                                       .arg(keyText(context), context.recordTime.toString(Qt::ISODate),
                                            stored.pipe.toString(Qt::ISODate));
    return true;
}

QString deviceName(const QByteArray &data, int at)
{
    return dosToWinText(QByteArrayView(data).sliced(at, kNameBytes), kNameBytes);
}

// The counter's type: its name, then its model up to the end of the line.
QString counterType(const QByteArray &data)
{
    const QByteArrayView model = QByteArrayView(data).sliced(kCounterModelAt, kCounterModelBytes);
    qsizetype lineEnd = 0;
    while (lineEnd < model.size() && model[lineEnd] != '\r' && model[lineEnd] != '\n')
        ++lineEnd;
    return deviceName(data, kCounterTypeAt) + dosToWinText(model.first(lineEnd), kCounterModelBytes);
}

namespace Z = layout::statzmc;

QByteArrayView fieldBytes(const QByteArray &data, int at, int bytes)
{
    return QByteArrayView(data).sliced(at, bytes);
}

// A name as the programs read it: the bytes up to its first zero (the counter's
// model: or line break), every one a printable character of code page 866.
bool isPrintableName(QByteArrayView name, bool endsAtLineBreak = false)
{
    for (const char c : name) {
        const auto byte = std::uint8_t(c);
        if (c == '\0' || (endsAtLineBreak && (c == '\r' || c == '\n')))
            return true;
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// Why a static record may write none of its device's facts; nothing when every
// value is what the programs read it as: names printable within their fields,
// the reading time a time, the configuration and archive beginnings dates not
// after it, the contract hour an hour of the day.
std::optional<QString> factsOutOfRange(const QByteArray &data)
{
    const std::pair<const char *, QByteArrayView> names[] = {
        {"run name", fieldBytes(data, kRunNameAt, kNameBytes)},
        {"counter name", fieldBytes(data, kCounterTypeAt, kNameBytes)},
        {"complex name", fieldBytes(data, kComplexNameAt, kNameBytes)},
        {"serial number text", fieldBytes(data, kSerialTextAt, kNameBytes)},
        {"firmware text", fieldBytes(data, kFirmwareTextAt, kNameBytes)},
        {"algorithm text", fieldBytes(data, Z::AlgStr.offset, Z::AlgStr.width)},
    };
    for (const auto &[what, bytes] : names) {
        if (!isPrintableName(bytes))
            return QStringLiteral("its %1 holds a control character").arg(QLatin1StringView(what));
    }
    if (!isPrintableName(fieldBytes(data, kCounterModelAt, kCounterModelBytes), true))
        return QStringLiteral("its counter model holds a control character");
    const std::optional<QDateTime> read = DeviceMinutes::decode(data.mid(kStaticTimeAt, 4));
    if (!read)
        return QStringLiteral("its reading time is no time");
    for (const RecordField *date : {&Z::configured, &Z::hourlyBegin, &Z::dailyBegin}) {
        const std::optional<QDateTime> at = minutesAt(data, date->offset);
        if (!at || *at > *read)
            return QStringLiteral("its %1 date lies after its reading").arg(QLatin1StringView(date->name));
    }
    if (const int hour = std::uint8_t(data.at(Z::contractHour.offset)); hour > 23)
        return QStringLiteral("its contract hour %1 is no hour of the day").arg(hour);
    return std::nullopt;
}

} // namespace

QDateTime networkRecordTime(const PacketContext &context, const LocalClock &clock)
{
    if (context.letter == 's') {
        if (const std::optional<QDateTime> reading = readingTimeAt(context.data))
            return *reading;
        return clock();
    }
    const std::optional<QDateTime> time = minutesAt(context.data, kTimeAt);
    if (!time)
        throw std::runtime_error("the record's time does not decode");
    return *time;
}

NetRecords::NetRecords(IntakeSetup &setup, const Decoders &decoders)
    : setup_(setup), decoders_(decoders), sent_(setup.store)
{
}

NetworkRecords::Result NetRecords::store(PacketContext &context, PacketTables &tables, const QorSection &section)
{
    const Route *route = chooseRoute(context);
    if (!route || !route->decoder)
        throw std::runtime_error(
            QStringLiteral("no network record of letter %1 is stored").arg(QLatin1Char(context.letter)).toStdString());
    Decoder *decoder = decoders_.find(route->decoder);
    if (!decoder)
        throw std::runtime_error(
            QStringLiteral("no decoder %1 yet").arg(QLatin1StringView(route->decoder)).toStdString());
    const int read = decoder->bytesRead(context);
    if (read > context.dataLength())
        throw RecordTooShort(0, read, context.dataLength());

    context.recordTime = networkRecordTime(context, setup_.clock);
    if (context.letter != 's')
        setup_.status->showKey(keyText(context) + QLatin1Char(' ') +
                               rowReading(context).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    const QString table = routeTable(*route, context);
    const std::vector<PacketStep *> steps = decoders_.steps(context.letter);
    for (PacketStep *step : steps)
        step->prepare(context, setup_.store);
    // Each table opened once, its missing fields added before.
    std::vector<const LayoutUpgrade *> upgrades = {&upgrades::nitka};
    for (const LayoutUpgrade *upgrade : letterUpgrades(context.letter))
        upgrades.push_back(upgrade);
    // The record locates its row or appends one: the table's first row is not read.
    tables.adopt(setup_.store.openUsable(table, upgrades, tables::Database::Position::NoRow));
    keepIdentRow(context, tables, section);
    for (PacketStep *step : steps)
        step->run(context, tables);
    const QByteArrayView record = QByteArrayView(context.data).first(context.dataLength());
    if (context.letter == 's') {
        if (!isStaticSuperseded(tables.main(), context)) {
            refuseDoubtfulFacts(context);
            writeDeviceNames(context, section);
            decoder->decode(context, RecordCursor(record, 0, record.size()), tables);
        }
    } else if (sent_.admit(tables.main(), context)) {
        decoder->decode(context, RecordCursor(record, 0, record.size()), tables);
    }
    tables.commit();
    return {table, endsPacket(context.letter)};
}

void NetRecords::keepIdentRow(PacketContext &context, PacketTables &tables, const QorSection &section)
{
    static const LayoutUpgrade *const identUpgrades[] = {&upgrades::identNetwork};
    context.runUltrasonic = section.read(key::Ultr, context.run) == 1;
    context.ident = {};
    context.runFlags.reset();
    // A known row is read without a write transaction; the table is written only
    // for a row that is missing, found missing again inside the packet's transaction.
    if (const auto row = identRows_.findRun(setup_.store, context.pipeKey, context.run, identUpgrades)) {
        context.ident = row->items;
        context.runFlags = row->runFlags;
        return;
    }
    tables::Table &ident = tables.open(QStringLiteral("ident"), identUpgrades);
    if (const std::optional<IdentRow> row = findIdentRow(ident, context.pipeKey, context.run)) {
        context.ident = row->items;
        context.runFlags = row->runFlags;
        return;
    }
    ident.append();
    ident.field(QStringLiteral("N_QorNit")).setInt(context.pipeKey);
    ident.field(QStringLiteral("Nitka")).setInt(context.run);
    ident.field(QStringLiteral("TypeTV")).setInt(int(FamilyCode::MireldaProtocol));
    ident.field(QStringLiteral("QorType")).setInt(context.modelCode);
    ident.field(QStringLiteral("NameNit")).setString(section.read(key::run, context.run));
    ident.post();
}

void NetRecords::refuseDoubtfulFacts(PacketContext &context)
{
    const std::optional<QString> refusal =
        context.doubtful ? std::optional(QStringLiteral("the network server doubts that its device sent it"))
                         : factsOutOfRange(context.data);
    if (!refusal)
        return;
    context.deviceFactsRefused = true;
    const QDate today = setup_.clock().date();
    QDate &told = factsToldOn_[context.number];
    if (told == today)
        return;
    told = today;
    qCWarning(lcAdapter).noquote()
        << QStringLiteral("the static record of serial %1 run %2 writes nothing into ombrel.ini: %3; "
                          "such records of the device are not told again today")
               .arg(context.number)
               .arg(context.run)
               .arg(*refusal);
}

void NetRecords::writeDeviceNames(PacketContext &context, const QorSection &current) const
{
    if (context.deviceFactsRefused)
        return;
    const QByteArray &data = context.data;
    ombrel::Batch names;
    auto section = names.qor(int(context.number));
    writeChangedFact(section, current, key::run, deviceName(data, kRunNameAt), kNameBytes, context.run);
    writeChangedFact(section, current, key::count_type, counterType(data), kNameBytes + kCounterModelBytes,
                     context.run);
    if (!context.olderThanDeviceFacts) {
        writeChangedFact(section, current, key::Zav_N, deviceName(data, kSerialTextAt), kNameBytes);
        writeChangedFact(section, current, key::complname, deviceName(data, kComplexNameAt), kNameBytes);
        writeChangedFact(section, current, key::versPOstr, deviceName(data, kFirmwareTextAt), kNameBytes);
    }
    if (names.isEmpty())
        return;
    // With the rows: a packet that fails writes nothing, and its next try writes them.
    context.afterCommit([ombrel = setup_.ombrel, names] {
        if (!ombrel.apply(names))
            throw std::runtime_error("the device names were not written into ombrel.ini");
    });
}

} // namespace qm::adapter
