/*
 * Prints a number through a mask in two stages: parse() splits the mask into literal text and
 * digit counts, then formatFloat() rounds the magnitude once, cuts its digits into whole part and
 * fraction, fits each to those counts and joins the pieces. The sign is decided last, from the
 * rounded digits.
 */
#include "platform/format/formatfloat.h"

#include "platform/format/regional.h"
#include "platform/format/rounding.h"

#include <cmath>

namespace qm::format {

namespace {

bool isDigitPlace(QChar ch)
{
    return ch == QLatin1Char('0') || ch == QLatin1Char('#');
}

// The places of a mask: its literal text before and after the number, and the
// digit places of the whole part and of the decimals.
struct Mask {
    QString prefix;
    QString suffix;
    int wholeRequired = 0; // digits from the first "0" to the separator
    int decimalsRequired = 0;
    int decimals = 0;
    bool hasSeparator = false;
};

// For "#0.0# mm" this gives an empty prefix, wholeRequired 1, decimals 2, decimalsRequired 1 and
// the suffix " mm". A "#" after the first "0" counts as required, so "0#0" needs three digits.
Mask parse(const QString &text)
{
    Mask mask;
    const qsizetype first = [&] {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (isDigitPlace(text[i]) || text[i] == QLatin1Char('.'))
                return i;
        return text.size();
    }();
    mask.prefix = text.left(first);
    qsizetype i = first;
    for (; i < text.size() && isDigitPlace(text[i]); ++i) {
        if (text[i] == QLatin1Char('0') && mask.wholeRequired == 0)
            mask.wholeRequired = 1; // counted from here on
        else if (mask.wholeRequired > 0)
            ++mask.wholeRequired;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        mask.hasSeparator = true;
        for (++i; i < text.size() && isDigitPlace(text[i]); ++i) {
            ++mask.decimals;
            if (text[i] == QLatin1Char('0'))
                mask.decimalsRequired = mask.decimals;
        }
    }
    mask.suffix = text.mid(i);
    return mask;
}

} // namespace

QString formatFloat(const QString &maskText, double value)
{
    // Returns before the mask is parsed, so its prefix and suffix are not written.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Mask mask = parse(maskText);
    const QString digits = QString::fromLatin1(fixedDigits(std::abs(value), mask.decimals));
    // The digits carry no separator, so the last mask.decimals of them are the fraction: 12.5
    // under "#0.0#" is "1250", cut into "12" and "50", and the "50" is later trimmed to "5".
    QString whole = digits.left(digits.size() - mask.decimals);
    QString fraction = digits.right(mask.decimals);

    while (whole.startsWith(QLatin1Char('0')) && whole.size() > mask.wholeRequired)
        whole.remove(0, 1);
    whole = whole.rightJustified(mask.wholeRequired, QLatin1Char('0'));
    while (fraction.size() > mask.decimalsRequired && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString number = whole;
    if (mask.hasSeparator && !fraction.isEmpty())
        number += decimalSeparator() + fraction;
    if (number.isEmpty())
        number = QStringLiteral("0"); // a mask of "#" alone still shows a zero
    // For -0.004 under "0.00" the digits are all zeros, so the count equals their size and no
    // minus is written.
    const bool negative = value < 0 && digits.count(QLatin1Char('0')) != digits.size();
    return mask.prefix + (negative ? QStringLiteral("-") : QString()) + number + mask.suffix;
}

} // namespace qm::format
