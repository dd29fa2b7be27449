#pragma once

#include <QLocale>
#include <QString>

// The regional settings of the user, read once from the locale and overridable
// for tests.
namespace qm::format {

// The regional country code that the programs choose their language by: "7" for
// Russia, "380" for Ukraine, "1" for anywhere else.
QString countryCodeOf(const QLocale &locale);

// The country code of the system locale (LC_ALL, LC_NUMERIC, LANG), read on first
// use, or the one a test set.
QString countryCode();

// Replaces the country code for the rest of the run; an empty code goes back to
// the system locale.
void setCountryCode(const QString &code);

} // namespace qm::format
