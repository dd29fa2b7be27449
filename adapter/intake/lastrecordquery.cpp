/*
 * Turns a packed packet key into the one number the scanner gets back: seconds, an index or an
 * error code. answer() unpacks the key and maps exceptions to codes; answerFor() fills the context
 * through readPipe(), opens the table and hands both to lastRecordAnswer(). The one PacketContext
 * is filled step by step along this path, so the order matters: LastRec and the day shift read the
 * family, firmware and contract hour that readPipe() put there. The status shows the bare key
 * first and, for an answer in seconds, the key with its time later.
 */
#include "adapter/intake/lastrecordquery.h"

#include "adapter/core/status.h"
#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/pipefacts.h"
#include "adapter/intake/lastrec.h"
#include "common/device.h"
#include "common/scanpacket.h"
#include "common/timecodes.h"
#include "platform/format/regional.h"
#include "platform/numbers/wholenumber.h"
#include "platform/tables/error.h"

#include <array>
#include <stdexcept>

namespace qm::adapter {

namespace {

const std::array<const LayoutUpgrade *, 1> kAlarmMarks = {&upgrades::alarmMarks};

// Daily rows of family 2 from firmware 38 start at the contract hour: a time
// before it belongs to the day before.
QDateTime dayOfDailyRow(const PacketContext &context, QDateTime time)
{
    const bool startsAtContractHour =
        context.family == int(FamilyCode::MireldaProtocol) && context.letter == 'd' && context.firmware > 37;
    // Years up to 2000 stay as they are, and so does an invalid time, whose year is 0. Only the
    // full hour is compared: with a contract hour of 10:00, 09:59 on the 5th becomes 09:59 on the
    // 4th, while 10:30 stays on the 5th.
    if (startsAtContractHour && time.date().year() > 2000 && QTime(time.time().hour(), 0) < context.contractHour)
        time = time.addDays(-1);
    return time;
}

QString labelTime(const QDateTime &time)
{
    return format::shortDateText(time.date()) + QLatin1Char(' ') + time.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

LastRecordQuery::LastRecordQuery(IntakeSetup &setup) : setup_(setup) {}

std::int32_t LastRecordQuery::answer(std::uint32_t wParam, std::uint32_t lParam)
{
    PacketContext context;
    const PacketKey key = PacketKey::unpack(lParam);
    context.letter = key.letter;
    context.run = key.run;
    context.number = std::uint32_t(key.number);
    context.pipeKey = key.pipeKey();
    setup_.status->showKey(keyText(context));
    setup_.status->showTitle(keyText(context));
    try {
        return answerFor(context, wParam);
    } catch (const tables::Error &error) {
        // A busy table gets an answer of its own that names the table, so that the scanner asks
        // again; other table errors end as kNoPipe.
        const bool busy = passes(error);
        qCWarning(lcAdapter).noquote() << QStringLiteral("last-record query %1 failed: %2%3")
                                              .arg(keyText(context), error.message(),
                                                   busy ? QStringLiteral("; the scanner asks again") : QString());
        return busy ? lastRecordTableBusy(tableNameOf(error.where())) : kNoPipe;
    } catch (const std::exception &error) {
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("last-record query %1 failed: %2").arg(keyText(context), QString::fromUtf8(error.what()));
        return kNoPipe;
    }
}

std::int32_t LastRecordQuery::answerFor(PacketContext &context, std::uint32_t wParam)
{
    // The pipe is looked up even when wParam asks for nothing more; an exception in there still
    // ends as kNoPipe in answer().
    const bool known = readPipe(context);
    if (wParam != 0)
        return 0;
    const std::optional<QString> name = queryTable(context);
    std::optional<tables::Table> table;
    if (name) {
        const bool marks = context.letter == 'd' || context.letter == 'h' || context.letter == 'r';
        table = setup_.store.openUsable(*name, marks ? std::span<const LayoutUpgrade *const>(kAlarmMarks)
                                                     : std::span<const LayoutUpgrade *const>());
    }
    // Letters outside the archive get their 0 only after the table was opened, and an unknown pipe
    // also leaves with its table made usable; moving these checks up would lose that.
    if (!isArchiveLetter(context.letter))
        return 0;
    if (!known || !table)
        return kNoPipe;
    return lastRecordAnswer(context, *table);
}

// The section's firmware, board and dates, and the family and contract hour of the
// pipe's ident row; false when there is no row.
bool LastRecordQuery::readPipe(PacketContext &context)
{
    const ombrel::Ombrel ini = setup_.ombrel.snapshot();
    const QorSection section = ini.qor(int(context.number));
    readSectionItems(context, section, setup_.clock().date());
    context.firmware = section.read(ombrel::qor::nVersPO);
    context.board = section.read(ombrel::qor::nPlat);
    if (!context.configurationDate)
        throw std::runtime_error("the configuration date in ombrel.ini is no date");

    tables::Table ident = setup_.store.openUsable(QStringLiteral("ident"));
    const std::optional<IdentRow> row = findIdentRow(ident, context.pipeKey);
    if (!row)
        return false;
    context.family = row->TypeTV;
    // Without a valid contract hour midnight is used; no hour lies before it, so dayOfDailyRow()
    // then never shifts the day.
    context.contractHour = row->KontrH.isValid() ? row->KontrH : QTime(0, 0);
    return true;
}

std::int32_t LastRecordQuery::lastRecordAnswer(PacketContext &context, tables::Table &table)
{
    const LastStored last = LastRec(setup_.store.database(), context, dailyTable(context), table);
    if (context.letter == 'L' && readByIndex(context)) {
        if (context.newConfiguration)
            return 0;
        // An index beyond what the answer holds is no index the device counted.
        const std::optional<std::int32_t> index =
            last.value ? truncatedTo<std::int32_t>(last.value->real) : std::nullopt;
        // Negative marks from LastRec, such as -3 for no daily row, and values past 32 bits become
        // kNoIndexYet; 41.0 is answered as 41.
        return index && *index >= 0 ? *index : kNoIndexYet;
    }
    const QDateTime time = dayOfDailyRow(context, last.time);
    const QString label = keyText(context) + QLatin1Char(' ') + labelTime(time);
    setup_.status->showKey(label);
    setup_.status->showTitle(label);
    const std::optional<std::int32_t> seconds = Calendar31Seconds::encode(time);
    if (!seconds)
        throw std::runtime_error("the last stored time has no Calendar31Seconds value");
    return *seconds;
}

} // namespace qm::adapter
