/*
 * Keeps the watched alarms in ContAv and tells the operator of them. beginPacket has to run before
 * watch, because it brings ContAv into the packet's tables, through which watch writes its row.
 * The beep and the window wait in a callback until the commit.
 */
#include "adapter/events/alarmmonitor.h"

#include "adapter/declarations/livetables.h"
#include "adapter/declarations/log.h"
#include "adapter/declarations/schemas.h"
#include "platform/tables/error.h"

namespace qm::adapter {

namespace {

QString contAvName()
{
    return QString::fromLatin1(schemas::ContAv.name);
}

void keep(tables::Table &contAv, const WatchedAlarm &alarm)
{
    // Pipe and code together act as the key: a second alarm of the same pair overwrites the time
    // and text of the first.
    if (contAv.locate(QStringLiteral("N_QorNit"), alarm.N_QorNit, QStringLiteral("cod"), alarm.cod))
        contAv.edit();
    else
        contAv.append();
    contAv.field(u"N_QorNit").setInt(alarm.N_QorNit);
    contAv.field(u"Dat").setDateTime(alarm.Dat);
    contAv.field(u"cod").setInt(alarm.cod);
    contAv.field(u"Avar").setString(alarm.Avar);
    contAv.post();
}

} // namespace

AlarmMonitor::AlarmMonitor(const AdapterSettings &settings, tables::Database work, tables::Database types,
                           Alerts &alerts, std::function<void()> beep)
    : settings_(settings), work_(std::move(work)), types_(std::move(types)), alerts_(alerts), beep_(std::move(beep))
{
}

bool AlarmMonitor::watches(int code) const
{
    // The range is tested before the cast, which would otherwise wrap: code 258 would become 2 and
    // match a watched 2.
    return code >= 0 && code <= 0xFF && settings_.watchedAlarmCodes.contains(std::uint8_t(code));
}

bool AlarmMonitor::watchesAny(const PacketContext &context) const
{
    return !context.network && !settings_.watchedAlarmCodes.isEmpty();
}

void AlarmMonitor::beginPacket(const PacketContext &context, PacketTables &tables) const
{
    if (!watchesAny(context))
        return;
    CreatBrowAv(work_);
    tables.adopt(work_.open(contAvName()));
}

void AlarmMonitor::watch(PacketContext &context, PacketTables &tables, const StoredAlarm &alarm) const
{
    if (!watchesAny(context) || !watches(alarm.code))
        return;
    const WatchedAlarm watched{alarm.pipeKey, alarm.time, alarm.code, textOf(alarm)};
    keep(tables.open(contAvName()), watched);
    // The alarm is captured by value because the callback runs after this call has returned; the
    // monitor itself must still exist then.
    context.afterCommit([this, watched] {
        if (beep_)
            beep_();
        alerts_.watchedAlarm(watched);
    });
}

QString AlarmMonitor::textOf(const StoredAlarm &alarm) const
{
    AlarmCaseTexts texts;
    try {
        texts = alarmCaseTexts(types_, alarm.family, alarm.code);
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the texts of alarm %1 cannot be read: %2").arg(alarm.code).arg(error.message());
    }
    // After a failed lookup the text is still built, so a measured value stays in it.
    return alarmText(alarm, texts);
}

} // namespace qm::adapter
