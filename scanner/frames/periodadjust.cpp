// What a device can still hold: the begin of an archive read is moved up to the
// archive's depth and start, and a read that only shows records spans at most
// two months up to now.
#include "scanner/channel/channel.h"
#include "scanner/frames/frames.h"

#include <QDateTime>

namespace qm::scanner {

namespace {

int floorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// A local calendar time from fields that may lie out of their ranges, carried
// over as the C library's mktime does (months first, then days, then the time).
QDateTime calendarTime(int year, int month, int day, int hour, int minute, int second)
{
    const int months = year * 12 + month - 1;
    const int monthsYear = floorDiv(months, 12);
    const QDate first(monthsYear, months - monthsYear * 12 + 1, 1);
    const long long seconds = hour * 3600LL + minute * 60LL + second;
    const long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const int timeOfDay = static_cast<int>(seconds - days * 86400);
    return QDateTime(first.addDays(day - 1 + days), QTime(0, 0).addSecs(timeOfDay));
}

QDateTime begin(const RequestPeriod &p)
{
    return calendarTime(2000 + p.beginYear, p.beginMonth, p.beginDay, p.beginHour, p.beginMinute, p.beginSecond);
}

QDateTime end(const RequestPeriod &p) { return calendarTime(2000 + p.endYear, p.endMonth, p.endDay, p.endHour, 0, 0); }

void setBegin(RequestPeriod &p, const QDateTime &t)
{
    p.beginMonth = t.date().month();
    p.beginDay = t.date().day();
    p.beginYear = t.date().year() - 2000;
    p.beginHour = t.time().hour();
    p.beginMinute = t.time().minute();
    p.beginSecond = t.time().second();
}

void setEnd(RequestPeriod &p, const QDateTime &t)
{
    p.endMonth = t.date().month();
    p.endDay = t.date().day();
    p.endYear = t.date().year() - 2000;
    p.endHour = t.time().hour();
}

QDateTime at(const ombrel::DeviceDate &date, int day, int hour)
{
    return calendarTime(date.year, date.month, day, hour, 0, 0);
}

// How far back the device keeps the letter's archive, counted from now.
QDateTime archiveDepthLimit(const CChannel &channel, const QDateTime &now)
{
    const DeviceDates &dates = channel.settings().facts.dates;
    const char letter = channel.request().letter;
    const int depth = letter == 'd' || letter == 'L' ? dates.sutkiBase : dates.hourBase;
    const int board = channel.settings().facts.board;
    const bool inYears = board >= 18 && board <= 20;
    int year = now.date().year() - (inYears ? depth : 0);
    const int month = now.date().month() - (inYears ? 0 : depth);
    if (letter == 'p')
        year -= dates.mesBase;
    return calendarTime(year, month, now.date().day(), now.time().hour() + 2, now.time().minute(),
                        now.time().second());
}

// The first record the device reports for the letter; the monthly archive counts
// from the last day of the month before its first month.
QDateTime archiveBegin(const DeviceDates &dates, char letter)
{
    const int hour = dates.hourlyBegin.hour;
    if (letter == 'r')
        return at(dates.hourlyBegin, dates.hourlyBegin.day, hour);
    if (letter == 'd')
        return at(dates.dailyBegin, dates.dailyBegin.day, hour);
    return at(dates.monthlyBegin, 0, hour);
}

// Steps for Mirelda-protocol devices that keep a limited archive.
void limitToArchive(CChannel &channel, const QDateTime &now)
{
    const DeviceFacts &facts = channel.settings().facts;
    const char letter = channel.request().letter;
    RequestPeriod &period = channel.period();
    const QDateTime b = begin(period);
    const QDateTime u = archiveDepthLimit(channel, now);
    const QDateTime c = at(facts.dates.configuration, facts.dates.configuration.day, facts.dates.configuration.hour);
    if (facts.firmware < 35 || letter == 'L') {
        if (c > b && c > u)
            setBegin(period, c);
        else if (u > b)
            setBegin(period, u);
        return;
    }
    if (letter != 'd' && letter != 'r' && letter != 'p')
        return;
    const QDateTime a = archiveBegin(facts.dates, letter);
    if (a < c)
        setBegin(period, c);
    else if (b >= a)
        setBegin(period, u >= b ? u : b);
    else
        setBegin(period, u >= a ? u : a);
}

// A read that only shows records ends now at the latest and spans two months.
void limitViewedSpan(RequestPeriod &period, const QDateTime &now)
{
    if (end(period) > now)
        setEnd(period, now);
    const QDateTime e = end(period);
    const QDateTime earliest =
        calendarTime(e.date().year(), e.date().month() - 2, e.date().day(), e.time().hour(), 0, 0);
    if (begin(period) < earliest)
        setBegin(period, earliest);
}

} // namespace

void AdjustRequestPeriod(CChannel &channel)
{
    const QDateTime now = channel.environment().clock();
    if (channel.IsMireldaProtocol() && !channel.settings().facts.dates.baseDepthIs2)
        limitToArchive(channel, now);
    if (!channel.request().writeToDatabase)
        limitViewedSpan(channel.period(), now);
}

} // namespace qm::scanner
