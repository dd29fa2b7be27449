/*
 * Takes a packet message through to its answer. receive picks the local or the network road, each
 * of which fills the packet's own PacketContext, and turns exceptions from it into an answer code.
 * The local road goes from section items through device facts and route to a decoder, whose rows
 * are then committed. Next come the after-store listeners with the tables still open, and once
 * these are closed the viewer's notice and the queued actions. Section items and ident rows are
 * kept from one packet to the next.
 */
#include "adapter/intake/intake.h"

#include "adapter/core/adapter.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/pipefacts.h"
#include "adapter/declarations/walk.h"
#include "adapter/intake/lastrec.h"
#include "adapter/intake/lastrecordquery.h"
#include "adapter/intake/netpacket.h"
#include "adapter/intake/rawlog.h"
#include "common/captions.h"
#include "common/device.h"
#include "common/messages.h"
#include "common/netrecord.h"
#include "common/scanpacket.h"
#include "common/wallclock.h"
#include "platform/paths/paths.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"

#include <array>
#include <new>
#include <optional>
#include <stdexcept>

namespace qm::adapter {

namespace {

// Fields that tables of older layouts lack, added before a letter's rows are written.
struct LetterUpgrades {
    char letter;
    std::array<const LayoutUpgrade *, 3> upgrades;
};

} // namespace

std::span<const LayoutUpgrade *const> letterUpgrades(char letter)
{
    // Static because the returned span points into it.
    static const LetterUpgrades all[] = {
        {'Q', {&upgrades::calibrValues}},
        {'a', {&upgrades::nitka}},
        {'b', {&upgrades::bezopNit}},
        {'u', {&upgrades::nitka}},
        {'d', {&upgrades::sutkiTeplo, &upgrades::alarmMarks, &upgrades::sutkiDatEnd}},
        {'r', {&upgrades::rourTeplo, &upgrades::alarmMarks}},
        {'h', {&upgrades::alarmMarks}},
        {'s', {&upgrades::statTsg}},
    };
    for (const LetterUpgrades &entry : all) {
        if (entry.letter == letter) {
            // The first null ends the list: 'r' names two upgrades and gets a span of 2, while 'd'
            // fills all three places, so the search stops at the end and gives 3.
            const auto used = std::find(entry.upgrades.begin(), entry.upgrades.end(), nullptr);
            return {entry.upgrades.data(), std::size_t(used - entry.upgrades.begin())};
        }
    }
    return {};
}

namespace {

QString whatOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

// Only a request the tables refuse as wrong comes from what the packet holds. Any
// other table error is a fault of the machine or of the table: held by another
// program, away for a while (its folder on a share that comes back, a table put
// back from its reserve copy), a full disk, an input/output error, a read-only or
// damaged file. None of these is the packet's, and it is stored once it clears.
bool passes(const tables::Error &error)
{
    return error.kind() != tables::ErrorKind::Invalid;
}

namespace {

void warnStoredBut(const PacketContext &context, const QString &failure)
{
    qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 is stored, but %2").arg(keyText(context), failure);
}

} // namespace

// The setup keeps pointers to the adapter's settings and status, so the adapter must outlive it.
IntakeSetup IntakeSetup::of(TAdapter &adapter)
{
    return {LiveStore(adapter.databases().varpel), adapter.databases().work, &adapter.settings(),
            SettingsFiles::locate().ombrel,        &adapter.status(),        paths::homeDir()};
}

PacketIntake::PacketIntake(IntakeSetup &setup, const Decoders &decoders) : PacketIntake(setup, decoders, Options{}) {}

// Setup and decoders are kept by reference and must outlive the intake, as must listeners and
// network records added later.
PacketIntake::PacketIntake(IntakeSetup &setup, const Decoders &decoders, Options options)
    : setup_(setup), decoders_(decoders), options_(options)
{
}

std::int32_t PacketIntake::receive(const winmsg::Message &message)
{
    // The packet's own context: a packet that arrives while this one waits in a
    // send finds nothing of it.
    PacketContext context;
    // The last handler below only logs, so an ordinary exception leaves this value and is answered
    // as a refusal.
    Outcome outcome = Outcome::NotStored;
    try {
        outcome = isNetRecordPacket(message.wParam) ? receiveNetwork(context, message) : receiveLocal(context, message);
    } catch (const tables::Error &error) {
        // This handler and the one for bad_alloc must stand before std::exception, the base of
        // both, which would turn a busy answer into a refusal.
        outcome = passes(error) ? Outcome::TableBusy : Outcome::NotStored;
        if (outcome == Outcome::TableBusy)
            setup_.status->showTableBusy(error.where(), setup_.clock());
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 not stored: %2%3")
                                              .arg(keyText(context), whatOf(error),
                                                   outcome == Outcome::TableBusy
                                                       ? QStringLiteral("; it is stored when offered again")
                                                       : QString());
    } catch (const std::bad_alloc &) {
        // The machine's fault, not the packet's.
        outcome = Outcome::TableBusy;
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("packet %1 not stored: out of memory; it is stored when offered again").arg(keyText(context));
    } catch (const std::exception &error) {
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("packet %1 not stored: %2").arg(keyText(context), whatOf(error));
    }
    // The request-transfer program gets every static packet of a known flow
    // computer, stored or not; it may send a packet of its own meanwhile.
    if (!context.network && context.letter == 's' && outcome != Outcome::Dropped)
        forwardStatic(message);
    setup_.status->showOutcome(outcome == Outcome::NotStored);
    switch (outcome) {
    case Outcome::Stored:
    case Outcome::Dropped:
        return kStored;
    case Outcome::TableBusy:
        return kTableBusy;
    case Outcome::NotStored:
        break;
    }
    return kNotStored;
}

PacketIntake::Outcome PacketIntake::receiveLocal(PacketContext &context, const winmsg::Message &message)
{
    const PacketKey key = PacketKey::unpack(message.dwData);
    context.letter = key.letter;
    context.run = key.run;
    context.number = std::uint32_t(key.number);
    context.pipeKey = key.pipeKey();
    context.hint = message.wParam;
    context.data = message.data;
    const ombrel::Ombrel ini = setup_.ombrel.snapshot();
    const QorSection section = ini.qor(key.number);
    if (!section.exists())
        return Outcome::Dropped;

    applySectionItems(context, keptSectionItems(ini, section, context));
    setup_.status->showKey(keyText(context));
    context.legacyStem = legacyStem(context.number, context.run, context.letter);
    context.shortRecord = context.letter == 'm';
    if (!deriveDevice(context, section))
        return Outcome::NotStored;
    storeLetter(context);
    // A decoder that rejects a record sets context.error without throwing: the other rows are
    // committed and the viewer is told, yet the answer is a refusal.
    return context.error ? Outcome::NotStored : Outcome::Stored;
}

PacketIntake::Outcome PacketIntake::receiveNetwork(PacketContext &context, const winmsg::Message &message)
{
    // Set first because the raw log and the reading of the packet can throw, and receive then
    // builds its log line from this context.
    context.network = true;
    context.number = message.dwData;
    if (setup_.settings->log)
        writeRawPacketLog(setup_.home, message.dwData, message.data, setup_.clock());
    context = networkContext(message.dwData, message.data);
    context.doubtful = NetRecordPacket::isDoubtful(message.wParam);
    checkNetworkRecord(context);
    const ombrel::Ombrel ini = setup_.ombrel.snapshot();
    const QorSection section = ini.qor(int(context.number));
    if (!section.exists())
        return Outcome::Dropped;
    setup_.status->showKey(keyText(context));
    if (!network_)
        throw std::runtime_error("the adapter takes no network records yet");
    NetworkRecords::Result result;
    // Kept outside the block: the tables are closed at its end, before the viewer is told and this
    // error is thrown.
    std::optional<tables::Error> comeAgain;
    {
        PacketTables tables(setup_.store);
        result = network_->store(context, tables, section);
        if (!result.endsPacket)
            comeAgain = afterStore(context, result.table, &tables);
    }
    setup_.status->showTableStored(result.table, setup_.clock);
    if (result.endsPacket)
        runAfterCommit(context);
    else
        finishStored(context, std::move(comeAgain));
    return context.error ? Outcome::NotStored : Outcome::Stored;
}

const SectionItems &PacketIntake::keptSectionItems(const ombrel::Ombrel &ini, const QorSection &section,
                                                   const PacketContext &context)
{
    // Compared by address, not by content. Holding the pointer keeps the old text alive, so a
    // newly read one cannot land at the same address and pass for it.
    std::shared_ptr<const void> text = ini.textRead();
    // The items depend on the day, which sectionItems is given, so those worked out before
    // midnight are dropped after it.
    const QDate today = setup_.clock().date();
    if (text != sectionItems_.text || today != sectionItems_.today)
        sectionItems_ = {std::move(text), today, {}};
    const std::pair key(context.number, context.run);
    auto kept = sectionItems_.byRun.find(key);
    if (kept == sectionItems_.byRun.end())
        kept = sectionItems_.byRun.emplace(key, sectionItems(section, context.run, today)).first;
    // The reference holds until the text or the day changes and the map is replaced, so the caller
    // uses it up at once.
    return kept->second;
}

// Identification packets ('i', 'I') take the device from the section and so do without the pipe's
// ident row; other letters need that row. On false the reason is already logged.
bool PacketIntake::deriveDevice(PacketContext &context, const QorSection &section)
{
    if (context.letter == 'i' || context.letter == 'I') {
        if (readIdentificationItems(context, section))
            return true;
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 not stored: type \"%2\" names no device family")
                                              .arg(keyText(context), section.read(ombrel::qor::type));
        return false;
    }
    const std::optional<IdentRow> row = identRows_.find(setup_.store, context.pipeKey);
    if (!row) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 not stored: no ident row for pipe %2")
                                              .arg(keyText(context))
                                              .arg(context.pipeKey);
        return false;
    }
    applyIdentRow(context, *row);
    return true;
}

void PacketIntake::storeLetter(PacketContext &context)
{
    const Route *route = chooseRoute(context);
    // No route, or one without a decoder, is no failure: listeners run with an empty table name
    // and no tables, the viewer is told, and the answer is stored.
    if (!route || !route->decoder) {
        qCInfo(lcAdapter).noquote() << QStringLiteral("packet %1 of family %2, firmware %3, board %4 is stored nowhere")
                                           .arg(keyText(context))
                                           .arg(context.family)
                                           .arg(context.firmware)
                                           .arg(context.board);
        finishStored(context, afterStore(context, QString(), nullptr));
        return;
    }
    Decoder *decoder = decoders_.find(route->decoder);
    if (!decoder)
        throw std::runtime_error(
            QStringLiteral("no decoder %1 yet").arg(QLatin1StringView(route->decoder)).toStdString());
    const QString table = routeTable(*route, context);
    std::optional<tables::Error> comeAgain;
    {
        PacketTables tables(setup_.store);
        storeRecords(context, *route, *decoder, table, tables);
        comeAgain = afterStore(context, table, &tables);
    }
    setup_.status->showTableStored(table, setup_.clock);
    finishStored(context, std::move(comeAgain));
}

// Works in a fixed order: sizes, prepare, opening the table, run, decoding, commit. A throw on the
// way skips the commit and leaves through receive.
void PacketIntake::storeRecords(PacketContext &context, const Route &route, Decoder &decoder, const QString &table,
                                PacketTables &tables)
{
    // The decoder's record must hold what it reads, and the packet whole records; a
    // packet that breaks either is refused before anything is read.
    const int read = decoder.bytesRead(context);
    // A record size of 0 means that the whole packet is one record: a decoder that reads 40 bytes
    // then gets no packet of 39.
    const int size = route.recordSize > 0 ? route.recordSize : int(context.dataLength());
    if (read > size)
        throw RecordTooShort(0, read, size);
    // Records would be cut or run into each other.
    if (route.recordSize > 0 && context.dataLength() % route.recordSize != 0)
        throw std::runtime_error(QStringLiteral("%1 bytes are no whole number of %2-byte records")
                                     .arg(context.dataLength())
                                     .arg(route.recordSize)
                                     .toStdString());

    const std::vector<PacketStep *> steps = decoders_.steps(context.letter);
    for (PacketStep *step : steps)
        step->prepare(context, setup_.store);
    // Every decoder finds or appends its row: the first row would be read for nothing.
    tables.adopt(setup_.store.openUsable(table, letterUpgrades(context.letter), tables::Database::Position::NoRow));
    if ((context.letter == 'h' || context.letter == 'r') && setup_.settings->flowCheckOn())
        CreatBrow(setup_.work);
    for (PacketStep *step : steps)
        step->run(context, tables);

    const QByteArrayView records = QByteArrayView(context.data).first(context.dataLength());
    // This branch skips the walk, so last, recordTime and archiveIndex are not filled here for a
    // whole-packet decoder.
    if (route.recordSize == 0)
        decoder.decode(context, RecordCursor(records, 0, records.size()), tables);
    else
        decodeNewRecords(context, route, decoder, tables, records);
    // Reached also when a decoder has set context.error; only a throw keeps the rows out.
    tables.commit();
}

void PacketIntake::decodeNewRecords(PacketContext &context, const Route &route, Decoder &decoder, PacketTables &tables,
                                    QByteArrayView records)
{
    tables::Table &table = tables.main();
    // Read before the decode loop, whose own rows would otherwise count as stored earlier.
    context.last = lastStored(context, route, table);
    const auto storedBetween = [&](const QDateTime &from, const QDateTime &until) {
        return StoredBetween(context, table, from, until);
    };
    const auto storedIndex = [&](qint64 index) { return HoldsIndex(context, table, index); };
    const std::vector<WalkedRecord> chosen =
        recordsToStore(route.walk, {records, route.recordSize, &context, setup_.clock(), storedBetween, storedIndex});
    // The walk above has still been given the context with the mark set; the decoders below see it
    // cleared.
    if (route.walk.kind == WalkKind::Index && context.newConfiguration)
        clearNewConfiguration(context);
    context.recordTimeLayout = &route.walk.time;
    for (const WalkedRecord &walked : chosen) {
        // walked.index counts from the start of the packet, skipped records included: index 3 of
        // 20-byte records begins at byte 60, and with a hint of 100 its archive index is 103.
        const RecordCursor record(records, qsizetype(walked.index) * route.recordSize, route.recordSize);
        // Without a time from the walk the field is reset, so a record does not carry the time of
        // the one before.
        context.recordTime = walked.time.value_or(QDateTime());
        context.archiveIndex = qint64(context.hint) + walked.index;
        decoder.decode(context, record, tables);
    }
}

// Clears the mark in the context at once but in ombrel.ini only after the commit, so a packet that
// fails leaves it set for the next attempt. The number is copied because the action runs later.
void PacketIntake::clearNewConfiguration(PacketContext &context)
{
    context.newConfiguration = false;
    const int number = int(context.number);
    context.afterCommit([this, number] {
        ombrel::Batch batch;
        batch.qor(number).write(ombrel::qor::newCnf, 0);
        if (!setup_.ombrel.apply(batch))
            throw std::runtime_error("newCnf = 0 was not written");
    });
}

LastStored PacketIntake::lastStored(const PacketContext &context, const Route &route, tables::Table &table) const
{
    if (route.walk.kind == WalkKind::All)
        return {};
    if (context.letter != 'F')
        return LastRec(setup_.store.database(), context, dailyTable(context), table);
    // Gas compositions go on from the pipe's last row in table order.
    tables::Query last(
        table, QStringLiteral("SELECT Dat FROM {%1} WHERE N_QorNit = ? ORDER BY rowid DESC LIMIT 1").arg(table.name()),
        {context.pipeKey});
    last.open();
    LastStored stored;
    if (!last.eof())
        stored.time = wallClock(last.field(0).asDateTime());
    return stored;
}

// Returns the error instead of throwing it, so that the remaining listeners, the viewer's notice
// and the queued actions still have their turn.
std::optional<tables::Error> PacketIntake::afterStore(const PacketContext &context, const QString &table,
                                                      PacketTables *committed)
{
    std::optional<tables::Error> comeAgain;
    for (AfterStore *listener : afterStore_) {
        try {
            listener->packetStored(context, table, committed);
        } catch (const tables::Error &error) {
            // An error that asks for no second offer is only logged. Of the others the first is
            // kept, which is enough for a busy answer.
            if (!passes(error))
                warnStoredBut(context, error.message());
            else if (!comeAgain)
                comeAgain = error;
        } catch (const std::exception &error) {
            warnStoredBut(context, QStringLiteral("the work after it failed: %1").arg(whatOf(error)));
        }
    }
    return comeAgain;
}

void PacketIntake::finishStored(PacketContext &context, std::optional<tables::Error> comeAgain)
{
    // The rows are in the table whatever the answer: the viewer shows them, and what
    // follows their commit is done.
    notifyViewer(context);
    runAfterCommit(context);
    // Holds only errors that passes() let through, so receive answers busy although the rows are
    // committed.
    if (comeAgain)
        throw *comeAgain;
}

void PacketIntake::runAfterCommit(PacketContext &context)
{
    // A failure of one leaves the packet stored.
    for (std::function<void()> &action : context.takeAfterCommit()) {
        try {
            action();
        } catch (const std::exception &error) {
            warnStoredBut(context, QStringLiteral("a send after it failed: %1").arg(whatOf(error)));
        }
    }
}

void PacketIntake::forwardStatic(const winmsg::Message &message) const
{
    const winmsg::Hwnd transfer = winmsg::FindWindow(QString::fromUtf16(Caption::RequestTransferClass), QString());
    if (!transfer)
        return;
    const winmsg::SendResult sent =
        winmsg::SendCopyData(transfer, 0, message.dwData, message.data, options_.forwardDeadline);
    // The packet's outcome is settled by now, so a missing answer changes nothing in it.
    if (!sent.answered())
        qCWarning(lcAdapter) << "the request-transfer program did not take a static packet";
}

void notifyViewer(const PacketContext &context)
{
    const winmsg::Hwnd viewer = winmsg::FindWindow(QString::fromUtf16(Caption::ViewerClass), QString());
    if (!viewer)
        return;
    // Run 2 with letter 'd' (0x64) gives 0x264, that is 612. The cast to 8 bits keeps a negative
    // char from spreading its sign into the run, and the mask drops the higher bits of a run above
    // 255.
    const std::uint32_t kind = (std::uint32_t(context.run) << 8 | std::uint8_t(context.letter)) & 0xFFFF;
    winmsg::PostMessage(viewer, WM_DATA_STORED, kind, context.number);
}

// Both handlers keep references, so packets and queries must live as long as the adapter can call
// them.
void routeIntake(TAdapter &adapter, PacketIntake &packets, LastRecordQuery &queries)
{
    adapter.route(WM_COPYDATA, [&packets](const winmsg::Message &m) { return packets.receive(m); });
    adapter.route(WM_LAST_RECORD_QUERY,
                  [&queries](const winmsg::Message &m) { return queries.answer(m.wParam, m.lParam); });
}

} // namespace qm::adapter
