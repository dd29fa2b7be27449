#pragma once

#include <QString>

#include <cstdarg>

// printf-style formatting as the original programs' texts expect it. It follows
// C's printf, with these differences:
// - numbers carry the regional decimal separator (decimalSeparator());
// - "%f", "%e" and "%g" round as every number the complex writes (rounding.h): an
//   exact decimal half away from zero ("%.1f" of 17.25 gives "17.3"), and a value
//   that rounds to zero without a sign;
// - "%e" and "%g" write a capital "E" with a sign and at least two exponent digits
//   ("%9.5g" of 2.5e8 gives "  2.5E+08");
// - "%f" without a precision writes two decimals ("%f" of 0.66 gives "0,66" with a
//   comma as separator);
// - "%s" takes UTF-8 text, and its width and precision count characters, not bytes;
//   "%c" takes a Latin-1 character; "%ls" and "%lc" take wide characters;
// - "%n" is not supported: like any unknown conversion it is written as it stands.
// The C locale of the process (which Qt sets from the environment) plays no part.
namespace qm::format {

QString asprintf(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);
QString vasprintf(const char *format, va_list arguments);

// `text` with `tail` after it, in the text's own room: QString's + copies its left
// side first, so a number and its mark took two texts where one does.
inline QString followedBy(QString text, const QString &tail)
{
    text += tail;
    return text;
}

} // namespace qm::format
