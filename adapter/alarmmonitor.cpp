/*
 * Turns a stored alarm with a watched code into a beep, a ContAv row and a call to Alerts. watch()
 * only queues the work on the packet's context; raise() does it after the commit, writing the row
 * before it tells the window.
 */
#include "adapter/alarmmonitor.h"

#include "adapter/livetables.h"
#include "adapter/schemas.h"

namespace qm::adapter {

AlarmMonitor::AlarmMonitor(const AdapterSettings &settings, tables::Database work, tables::Database types,
                           Alerts &alerts, std::function<void()> beep)
    : settings_(settings), work_(std::move(work)), types_(std::move(types)), alerts_(alerts), beep_(std::move(beep))
{
}

bool AlarmMonitor::watches(int code) const
{
    // The range test must come before the narrowing cast: without it code 256 would become 0 and
    // match a watched 0.
    return code >= 0 && code <= 0xFF && settings_.watchedAlarmCodes.contains(std::uint8_t(code));
}

void AlarmMonitor::watch(PacketContext &context, const StoredAlarm &alarm)
{
    // The lambda copies the alarm but holds a bare this, so the monitor must outlive the queued
    // call.
    if (watches(alarm.code))
        context.afterCommit([this, alarm] { raise(alarm); });
}

void AlarmMonitor::raise(const StoredAlarm &alarm)
{
    if (beep_)
        beep_();
    const WatchedAlarm watched{alarm.pipeKey, alarm.time, alarm.code,
                               alarmText(alarm, alarmCaseTexts(types_, alarm.family, alarm.code))};
    keep(watched);
    alerts_.watchedAlarm(watched);
}

void AlarmMonitor::keep(const WatchedAlarm &alarm) const
{
    CreatBrowAv(work_);
    tables::Table contAv = work_.open(QString::fromLatin1(schemas::ContAv.name));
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

} // namespace qm::adapter
