/*
 * Turns a field's text into a number by first matching the whole trimmed text against a pattern,
 * so "12abc" gives 0.
 */
#include "confeditor/fields.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace qm::confeditor {

int intOfField(const QString &text)
{
    // At most nine digits, so the value always fits an int.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,9}$"));
    const QString trimmed = text.trimmed();
    return integer.match(trimmed).hasMatch() ? trimmed.toInt() : 0;
}

double realOfField(const QString &text)
{
    static const QRegularExpression real(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!real.match(trimmed).hasMatch())
        return 0.0;
    // "1e999" passes the pattern but overflows, and so reads as 0.
    const double value = QLocale::c().toDouble(trimmed);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace qm::confeditor
