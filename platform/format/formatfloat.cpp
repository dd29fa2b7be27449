#include "platform/format/formatfloat.h"

#include "platform/format/regional.h"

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

// The digits of `value` (not negative) rounded half away from zero to `decimals`
// decimals, without a separator, at least one whole digit. The rounding works on
// the value's fifteen significant digits, so that 2.0005 rounds up to 2.001 as
// written, though its nearest double lies a little below.
QString roundedDigits(double value, int decimals)
{
    constexpr int kSignificant = 15;
    const QString scientific = QString::number(value, 'e', kSignificant - 1); // d.dddde+XX
    QString digits = scientific.left(1) + scientific.mid(2, kSignificant - 1);
    const int exponent = scientific.mid(kSignificant + 2).toInt();
    // digits[0] stands for 10^exponent; keep those down to 10^-decimals.
    const int kept = exponent + 1 + decimals;
    if (kept < 0)
        digits = QString();
    else if (kept >= kSignificant)
        digits += QString(kept - kSignificant, QLatin1Char('0'));
    else {
        const bool up = digits[kept] >= QLatin1Char('5');
        digits.truncate(kept);
        if (up) {
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits[i] == QLatin1Char('9'))
                digits[i--] = QLatin1Char('0');
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
            else
                digits[i] = QChar(digits[i].unicode() + 1);
        }
    }
    return digits.rightJustified(decimals + 1, QLatin1Char('0'));
}

} // namespace

QString formatFloat(const QString &maskText, double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Mask mask = parse(maskText);
    const QString digits = roundedDigits(std::abs(value), mask.decimals);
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
    const bool negative = value < 0 && digits.count(QLatin1Char('0')) != digits.size();
    return mask.prefix + (negative ? QStringLiteral("-") : QString()) + number + mask.suffix;
}

} // namespace qm::format
