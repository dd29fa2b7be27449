/*
 * Works out from a configuration section on which gas day the settings changed, and tells whether
 * a period or a day lies before it. configChangeOf fills the struct once. The two tests then use
 * its date and old version, not its hour.
 */
#include "viewer/core/configchange.h"

#include "viewer/core/log.h"

#include <QDateTime>

namespace qm::viewer {
namespace {

namespace key = ombrel::qor;

QDate dateOf(const ombrel::DeviceDate &date)
{
    return QDate(date.year, date.month, date.day);
}

bool beforeContractHour(int hour, QTime contractHour)
{
    // Compared in seconds: with a contract time of 07:30, hour 7 gives 25200 < 27000 and counts as
    // before it; with 07:00 it does not.
    return contractHour.isValid() && hour >= 0 && hour * 3600 < contractHour.msecsSinceStartOfDay() / 1000;
}

} // namespace

bool ConfigChange::precedes(const QDateTime &periodStart) const
{
    return date.isValid() && oldFirmwareVersion > 0 && periodStart < QDateTime(date, QTime(0, 0));
}

bool ConfigChange::precedesDay(QDate day) const
{
    return date.isValid() && oldFirmwareVersion > 0 && day < date;
}

ConfigChange configChangeOf(const ombrel::SectionReader<ombrel::Kind::Qor> &section, QTime contractHour)
{
    ConfigChange change;
    change.oldFirmwareVersion = section.read(key::oldVersPO);
    ombrel::DeviceDate date = section.read(key::newConfigDate);
    if (!dateOf(date).isValid())
        date = section.read(key::configDate);
    if (!dateOf(date).isValid()) {
        qCWarning(lcViewer).noquote() << QStringLiteral("[%1]: neither configuration date is a date (%2-%3-%4), "
                                                        "no configuration change known")
                                             .arg(section.name())
                                             .arg(date.year)
                                             .arg(date.month)
                                             .arg(date.day);
        // The old version is already set here, but the invalid date makes both tests answer false.
        return change;
    }
    change.hour = date.hour;
    change.date = dateOf(date);
    // Only the date moves back; the hour stays as read.
    if (beforeContractHour(date.hour, contractHour))
        change.date = change.date.addDays(-1);
    return change;
}

} // namespace qm::viewer
