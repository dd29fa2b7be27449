/*
 * Works out the user's regional settings and uses them to write dates and times and to read typed
 * numbers. Each setting has a function that derives it from a given locale, a getter that caches
 * the system locale's value on first use, and a setter that replaces the cached value. The texts
 * go through these getters, so a setter takes effect from the next call on. Three settings sit
 * behind a mutex each, the decimal separator in a lone atomic.
 */
#include "platform/format/regional.h"

#include <atomic>
#include <cmath>

#include <mutex>
#include <optional>

namespace qm::format {

namespace {

bool isUnset(const QString &value)
{
    return value.isEmpty();
}

// One regional setting: read from the system locale on first use, unless a test set it.
template <typename T> class RegionalSetting {
  public:
    using Reader = T (*)(const QLocale &);

    explicit RegionalSetting(Reader readFrom) : readFrom_(readFrom) {}

    // Returns a copy, which stays valid after the lock is released. The reader runs with the mutex
    // held, so it must not call get() or set() on the same setting: the mutex is not recursive.
    T get()
    {
        std::lock_guard lock(mutex_);
        if (!value_)
            value_ = readFrom_(QLocale::system());
        return *value_;
    }

    void set(const T &value)
    {
        std::lock_guard lock(mutex_);
        if (isUnset(value))
            value_.reset();
        else
            value_ = value;
    }

  private:
    std::mutex mutex_;
    std::optional<T> value_;
    Reader readFrom_;
};

RegionalSetting<QString> g_countryCode(countryCodeOf);
// Read for every number written: kept without a lock; 0 until read or set.
std::atomic<char16_t> g_decimalSeparator{0};
RegionalSetting<QString> g_shortDateFormat(shortDateFormatOf);
RegionalSetting<QString> g_longTimeFormat(longTimeFormatOf);

// Drops the time-zone fields ("t" outside quotes) of a Qt time format and the
// blanks before them.
QString withoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        // "h:mm:ss AP t" becomes "h:mm:ss AP". In a run such as "tttt" the first one takes the
        // blanks away and each is skipped, while a "t" inside quotes stays as literal text.
        if (ch == QLatin1Char('t') && !quoted) {
            while (result.endsWith(QLatin1Char(' ')))
                result.chop(1);
            continue;
        }
        result += ch;
    }
    return result;
}

} // namespace

QString countryCodeOf(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::Russia:
        return QStringLiteral("7");
    case QLocale::Ukraine:
        return QStringLiteral("380");
    default:
        return QStringLiteral("1");
    }
}

QString countryCode() { return g_countryCode.get(); }

void setCountryCode(const QString &code) { g_countryCode.set(code); }

QChar decimalSeparatorOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    // The locale gives its decimal point as a string; one that is not a single character falls
    // back to the point.
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

QChar decimalSeparator()
{
    // Relaxed order is enough, as no other data depends on this value. Threads that find 0
    // together each read the locale.
    char16_t separator = g_decimalSeparator.load(std::memory_order_relaxed);
    if (separator == 0) {
        separator = decimalSeparatorOf(QLocale::system()).unicode();
        g_decimalSeparator.store(separator, std::memory_order_relaxed);
    }
    return QChar(separator);
}

void setDecimalSeparator(QChar separator)
{
    // A default QChar has the code 0, so setting it makes the next decimalSeparator() read the
    // system locale again.
    g_decimalSeparator.store(separator.unicode(), std::memory_order_relaxed);
}

QString shortDateFormatOf(const QLocale &locale) { return locale.dateFormat(QLocale::ShortFormat); }

QString shortDateFormat() { return g_shortDateFormat.get(); }

void setShortDateFormat(const QString &format) { g_shortDateFormat.set(format); }

QString longTimeFormatOf(const QLocale &locale) { return withoutTimeZone(locale.timeFormat(QLocale::LongFormat)); }

QString longTimeFormat() { return g_longTimeFormat.get(); }

void setLongTimeFormat(const QString &format) { g_longTimeFormat.set(format); }

QString shortDateText(QDate date)
{
    // The hours of a day ask for the same date one after the other.
    thread_local struct {
        QString format;
        QDate date;
        QString text;
    } last;
    const QString format = shortDateFormat();
    // The format is compared too, since setShortDateFormat() may change it between two calls for
    // one date.
    if (date != last.date || format != last.format)
        last = {format, date, date.toString(format)};
    return last.text;
}

QString longTimeText(QTime time) { return time.toString(longTimeFormat()); }

QString dateTimeText(const QDateTime &moment)
{
    return shortDateText(moment.date()) + QLatin1Char(' ') + longTimeText(moment.time());
}

std::optional<double> regionalNumber(const QString &text)
{
    QString number = text.trimmed();
    const QChar separator = decimalSeparator();
    if (separator != u'.') {
        // Without this check "1.5" would pass as a number where the separator is a comma; "1,5"
        // becomes "1.5" for the C locale below.
        if (number.contains(u'.'))
            return std::nullopt;
        number.replace(separator, u'.');
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // The C locale also parses "inf" and "nan", so a successful parse alone is not enough.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace qm::format
