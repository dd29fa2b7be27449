#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

// The regional settings of the user, read once from the locale and overridable
// for tests. Each setter replaces its setting for the rest of the run; an empty
// value goes back to the system locale.
namespace qm::format {

// The regional country code that the programs choose their language by: "7" for
// Russia, "380" for Ukraine, "1" for anywhere else.
QString countryCodeOf(const QLocale &locale);

// The country code of the system locale (LC_ALL, LC_NUMERIC, LANG), read on first
// use, or the one a test set.
QString countryCode();
void setCountryCode(const QString &code);

// The decimal separator of numbers: "," in Russia and Ukraine, "." in the C locale.
QChar decimalSeparatorOf(const QLocale &locale);
QChar decimalSeparator();
void setDecimalSeparator(QChar separator);

// The short date format ("dd.MM.yyyy" in Russia) and the long time format without
// a time zone ("HH:mm:ss" in Russia, "h:mm:ss AP" in the United States), in the
// notation of QDate::toString and QTime::toString.
QString shortDateFormatOf(const QLocale &locale);
QString shortDateFormat();
void setShortDateFormat(const QString &format);

QString longTimeFormatOf(const QLocale &locale);
QString longTimeFormat();
void setLongTimeFormat(const QString &format);

// A date in the short date format, a time in the long time format.
QString shortDateText(QDate date);
QString longTimeText(QTime time);
// The date and the time of a moment, a blank between them.
QString dateTimeText(const QDateTime &moment);

// A number as the operator types it: digits with the regional decimal separator,
// an optional sign and exponent, blanks around it. No value for any other text
// (a point where the separator is a comma, letters, an infinity).
std::optional<double> regionalNumber(const QString &text);

} // namespace qm::format
