#include "viewer/core/formatting.h"

#include "platform/format/decimals.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/numbers/wholenumber.h"

#include <QRegularExpression>

#include <cmath>
#include <iterator>

namespace qm::viewer {

namespace {

// Hundredths of a second from which a fraction shows as a half second. The fraction
// is compared in whole hundredths, so that 3725.49, whose double lies a hair below,
// counts as 0.49.
constexpr double kHalfSecondFromHundredths = 49;

// A regional format with a part of it removed, worked out again only when the
// regional format changes: views write such a text in each of hundreds of rows.
class ShortenedFormat {
  public:
    explicit ShortenedFormat(const QString &removed) : removed_(removed) {}

    const QString &of(const QString &format)
    {
        if (!known_ || format != format_) {
            format_ = format;
            shortened_ = QString(format).remove(removed_);
            known_ = true;
        }
        return shortened_;
    }

  private:
    const QRegularExpression removed_;
    bool known_ = false;
    QString format_, shortened_;
};

} // namespace

QString FormatDateTimeDots(const QDateTime &moment)
{
    return FormatDateDots(moment.date()) + QLatin1Char(' ') + FormatTimeColons(moment.time());
}

QString FormatDateDots(QDate date) { return format::asprintf("%.2d.%.2d.%.4d", date.day(), date.month(), date.year()); }

QString FormatTimeColons(QTime time)
{
    return format::asprintf("%.2d:%.2d:%.2d", time.hour(), time.minute(), time.second());
}

QString FormatHourMinuteColons(QTime time)
{
    // Written without the formatter: views write two in each of hundreds of rows.
    if (!time.isValid())
        return format::asprintf("%.2d:%.2d", time.hour(), time.minute());
    const auto digit = [](int value) { return QChar(u'0' + value); };
    const int hour = time.hour();
    const int minute = time.minute();
    const QChar text[] = {digit(hour / 10), digit(hour % 10), u':', digit(minute / 10), digit(minute % 10)};
    return QString(text, std::size(text));
}

QString DayMonthText(QDate date)
{
    // The year with the separator between it and the rest.
    thread_local ShortenedFormat withoutYear(QStringLiteral("^y+[^dMy]*|[^dMy]*y+"));
    return date.toString(withoutYear.of(format::shortDateFormat()));
}

QString HourMinuteText(QTime time)
{
    thread_local ShortenedFormat withoutSeconds(QStringLiteral("[^hHmsaApP]*s+(\\.z+)?"));
    return time.toString(withoutSeconds.of(format::longTimeFormat()));
}

QString SecondsToHms(std::int32_t seconds)
{
    return format::asprintf("%.2d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

QString SecondsToHms(double seconds)
{
    const std::optional<std::int32_t> whole = truncatedTo<std::int32_t>(seconds);
    return whole ? SecondsToHms(*whole) : kMissingValue;
}

QString SecondsToHmsHalf(double seconds)
{
    const std::optional<std::int32_t> whole = truncatedTo<std::int32_t>(seconds);
    if (!whole)
        return kMissingValue;
    const double hundredths = std::round((seconds - *whole) * 100);
    return hundredths >= kHalfSecondFromHundredths ? SecondsToHms(*whole) + QStringLiteral(".5") : SecondsToHms(*whole);
}

QString WholeNumberText(std::optional<qint64> number)
{
    return number ? QString::number(*number) : kMissingValue;
}

QString FormatByMagnitude(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return format::asprintf("%.*f", format::DecimalsByMagnitude(value), value);
}

} // namespace qm::viewer
