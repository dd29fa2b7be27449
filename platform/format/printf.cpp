#include "platform/format/printf.h"

#include "platform/format/regional.h"
#include "platform/format/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string>
#include <type_traits>

namespace qm::format {

namespace {

constexpr qsizetype kRoomAfter = 16;

// One conversion of a format: "%" flags width .precision length specifier.
struct Conversion {
    std::string flags;
    int width = -1;     // none
    int precision = -1; // none
    std::string length;
    char specifier = 0;
};

// Numbers are written by the C library in the C locale, whatever locale the
// process runs in, and get the regional separator afterwards.
class CLocaleScope {
  public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

  private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
        return locale;
    }

    locale_t previous_;
};

bool isFlag(char ch) { return ch != '\0' && std::strchr("-+ #0'", ch) != nullptr; }
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

int readNumber(const char *&p)
{
    int number = 0;
    while (isDigit(*p) && number < 100000)
        number = number * 10 + (*p++ - '0');
    while (isDigit(*p))
        ++p;
    return number;
}

// Reads the conversion that starts after a '%', taking a "*" width or precision
// from the arguments. Returns the position after it.
const char *parseConversion(const char *p, Conversion &conversion, va_list *arguments)
{
    while (isFlag(*p))
        conversion.flags += *p++;
    if (*p == '*') {
        ++p;
        conversion.width = va_arg(*arguments, int);
        if (conversion.width < 0) {
            conversion.flags += '-';
            conversion.width = -conversion.width;
        }
    } else if (isDigit(*p)) {
        conversion.width = readNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            conversion.precision = std::max(va_arg(*arguments, int), -1);
        } else {
            conversion.precision = readNumber(p);
        }
    }
    while (*p && std::strchr("hlLqjzt", *p))
        conversion.length += *p++;
    conversion.specifier = *p;
    return *p ? p + 1 : p;
}

// The C format of one conversion with `length` and `specifier` in place of its own,
// built on the stack: one is made for every number written. A flag given twice
// counts once, as in C, so the text stays within its buffer.
class CFormat {
  public:
    CFormat(const Conversion &conversion, const char *length, char specifier)
    {
        put('%');
        for (const char flag : conversion.flags) {
            if (std::memchr(text_ + 1, flag, size_ - 1) == nullptr)
                put(flag);
        }
        if (conversion.width >= 0)
            putNumber(conversion.width);
        if (conversion.precision >= 0) {
            put('.');
            putNumber(conversion.precision);
        }
        while (*length)
            put(*length++);
        put(specifier);
        text_[size_] = '\0';
    }

    const char *text() const { return text_; }

  private:
    void put(char ch) { text_[size_++] = ch; }
    void putNumber(int number)
    {
        const std::to_chars_result written = std::to_chars(text_ + size_, text_ + size_ + 12, number);
        size_ = static_cast<std::size_t>(written.ptr - text_);
    }

    // "%", six flags, a width and a precision of ten digits at most (an int), the
    // length, the specifier.
    char text_[48];
    std::size_t size_ = 0;
};

// Appends the C text of `value`; a number with decimals gets the regional separator.
void appendC(QString &out, const char *text, int size, bool decimals)
{
    const qsizetype start = out.size();
    out.append(QLatin1StringView(text, size));
    const QChar separator = decimals ? decimalSeparator() : QLatin1Char('.');
    if (separator == QLatin1Char('.'))
        return;
    for (qsizetype i = start; i < out.size(); ++i) {
        if (out[i] == QLatin1Char('.'))
            out[i] = separator;
    }
}

template <typename T> void appendFormatted(QString &out, const CFormat &cFormat, T value, bool decimals = false)
{
    const CLocaleScope cLocale;
    char buffer[128];
    const int size = std::snprintf(buffer, sizeof buffer, cFormat.text(), value);
    if (size < 0)
        return;
    if (static_cast<std::size_t>(size) < sizeof buffer)
        return appendC(out, buffer, size, decimals);
    std::string large(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(large.data(), large.size(), cFormat.text(), value);
    appendC(out, large.data(), size, decimals);
}

long long signedArgument(const std::string &length, va_list *arguments)
{
    if (length == "hh")
        return static_cast<signed char>(va_arg(*arguments, int));
    if (length == "h")
        return static_cast<short>(va_arg(*arguments, int));
    if (length == "l")
        return va_arg(*arguments, long);
    if (length == "ll" || length == "q")
        return va_arg(*arguments, long long);
    if (length == "j")
        return va_arg(*arguments, std::intmax_t);
    if (length == "z")
        return va_arg(*arguments, std::make_signed_t<std::size_t>);
    if (length == "t")
        return va_arg(*arguments, std::ptrdiff_t);
    return va_arg(*arguments, int);
}

unsigned long long unsignedArgument(const std::string &length, va_list *arguments)
{
    if (length == "hh")
        return static_cast<unsigned char>(va_arg(*arguments, unsigned));
    if (length == "h")
        return static_cast<unsigned short>(va_arg(*arguments, unsigned));
    if (length == "l")
        return va_arg(*arguments, unsigned long);
    if (length == "ll" || length == "q")
        return va_arg(*arguments, unsigned long long);
    if (length == "j")
        return va_arg(*arguments, std::uintmax_t);
    if (length == "z")
        return va_arg(*arguments, std::size_t);
    if (length == "t")
        return static_cast<unsigned long long>(va_arg(*arguments, std::ptrdiff_t));
    return va_arg(*arguments, unsigned);
}

// The flags the fast paths below write themselves: none, or "-" alone.
bool onlyLeftFlag(const Conversion &conversion, bool &left)
{
    left = conversion.flags.find('-') != std::string::npos;
    return conversion.flags.size() == (left ? 1u : 0u);
}

// Appends `size` characters of `text` padded with blanks to the conversion's width.
void appendPadded(QString &out, const Conversion &conversion, bool left, const char *text, int size, bool decimals)
{
    const qsizetype padding = std::max(0, conversion.width - size);
    out.reserve(out.size() + padding + size); // one allocation for the three steps
    if (!left)
        out.resize(out.size() + padding, QLatin1Char(' '));
    appendC(out, text, size, decimals);
    if (left)
        out.resize(out.size() + padding, QLatin1Char(' '));
}

bool hasFlag(const Conversion &conversion, char flag)
{
    return conversion.flags.find(flag) != std::string::npos;
}

// A number's digits with "." as separator (and "E" with its exponent), signed and
// padded to the conversion's width as C does it with the flags "-", "+", " ", "0"
// and "#". A value that rounds to zero has no "-".
void appendNumber(QString &out, const Conversion &conversion, bool negative, const std::string &body)
{
    const bool left = hasFlag(conversion, '-');
    const bool zeros = hasFlag(conversion, '0') && !left;
    const char sign = negative ? '-' : hasFlag(conversion, '+') ? '+' : hasFlag(conversion, ' ') ? ' ' : '\0';
    const int size = int(body.size()) + (sign ? 1 : 0);
    const qsizetype padding = std::max(0, conversion.width - size);
    out.reserve(out.size() + padding + size); // one allocation for every step
    if (!left && !zeros)
        out.resize(out.size() + padding, QLatin1Char(' '));
    if (sign)
        out += QLatin1Char(sign);
    if (zeros)
        out.resize(out.size() + padding, QLatin1Char('0'));
    appendC(out, body.data(), int(body.size()), true);
    if (left)
        out.resize(out.size() + padding, QLatin1Char(' '));
}

// No digit but 0 before the exponent.
bool showsZero(const std::string &body)
{
    return std::none_of(body.begin(), std::find(body.begin(), body.end(), 'E'),
                        [](char ch) { return ch >= '1' && ch <= '9'; });
}

// The fixed notation of a magnitude: its digits rounded to `decimals` (rounding.h),
// the separator when there are decimals or `point` asks for it.
std::string fixedBody(double magnitude, int decimals, bool point)
{
    std::string body = fixedDigits(magnitude, decimals);
    if (decimals > 0 || point)
        body.insert(body.size() - std::size_t(decimals), 1, '.');
    return body;
}

// "d.dddE+XX" of significant digits: a capital E, a sign and two exponent digits
// at least.
std::string exponentBody(const SignificantDigits &value, bool point)
{
    std::string body = value.digits;
    if (body.size() > 1 || point)
        body.insert(1, 1, '.');
    body += value.exponent < 0 ? "E-" : "E+";
    const int exponent = std::abs(value.exponent);
    if (exponent < 10)
        body += '0';
    body += std::to_string(exponent);
    return body;
}

SignificantDigits significantOf(double magnitude, int count)
{
    return magnitude == 0 ? SignificantDigits{std::string(std::size_t(count), '0'), 0}
                          : significantDigits(magnitude, count);
}

// "%g": the fixed notation when the exponent X of the rounded value lies in
// -4 .. precision - 1, the exponent one else, each without trailing zeros unless "#".
std::string generalBody(double magnitude, int precision, bool point)
{
    const int count = precision < 0 ? 6 : std::max(precision, 1);
    const SignificantDigits value = significantOf(magnitude, count);
    std::string body = value.exponent >= -4 && value.exponent < count
                           ? fixedBody(magnitude, count - 1 - value.exponent, point)
                           : exponentBody(value, point);
    if (point)
        return body;
    const std::size_t separator = body.find('.');
    if (separator == std::string::npos)
        return body;
    const std::size_t end = std::min(body.find('E'), body.size());
    std::size_t kept = body.find_last_not_of('0', end - 1) + 1;
    if (kept == separator + 1)
        kept = separator;
    body.erase(kept, end - kept);
    return body;
}

// A finite double in fixed, exponent or general notation, rounded as every number
// the complex writes (rounding.h). False for what only the C library formats (the
// flag "'").
bool appendRounded(QString &out, const Conversion &conversion, char specifier, double value)
{
    if (!std::isfinite(value) || hasFlag(conversion, '\''))
        return false;
    const double magnitude = std::abs(value);
    const bool point = hasFlag(conversion, '#');
    std::string body;
    switch (specifier) {
    case 'F':
    case 'f':
        body = fixedBody(magnitude, conversion.precision, point);
        break;
    case 'E':
        body = exponentBody(significantOf(magnitude, (conversion.precision < 0 ? 6 : conversion.precision) + 1), point);
        break;
    case 'G':
        body = generalBody(magnitude, conversion.precision, point);
        break;
    default:
        return false;
    }
    appendNumber(out, conversion, value < 0 && !showsZero(body), body);
    return true;
}

// A decimal integer, its precision giving the least number of digits, as "%.2d" in C.
// False for what only the C library formats (other flags; a precision of 0, which
// writes nothing for 0; a precision beyond the buffer).
bool appendDecimal(QString &out, const Conversion &conversion, long long value)
{
    bool left = false;
    if (!onlyLeftFlag(conversion, left) || conversion.precision == 0 || conversion.precision > 64)
        return false;
    char digits[24];
    const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    const int digitCount = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    char text[96];
    int size = 0;
    if (value < 0)
        text[size++] = '-';
    for (int zeros = conversion.precision - digitCount; zeros > 0; --zeros)
        text[size++] = '0';
    std::memcpy(text + size, digits, static_cast<std::size_t>(digitCount));
    size += digitCount;
    appendPadded(out, conversion, left, text, size, false);
    return true;
}

void appendFloating(QString &out, Conversion conversion, va_list *arguments)
{
    char specifier = conversion.specifier;
    if (specifier == 'e' || specifier == 'g')
        specifier = static_cast<char>(specifier - 'a' + 'A');
    if ((specifier == 'f' || specifier == 'F') && conversion.precision < 0)
        conversion.precision = 2;
    if (conversion.length == "L") {
        appendFormatted(out, CFormat(conversion, "L", specifier), va_arg(*arguments, long double), true);
        return;
    }
    const double value = va_arg(*arguments, double);
    if (appendRounded(out, conversion, specifier, value))
        return;
    appendFormatted(out, CFormat(conversion, "", specifier), value, true);
}

QString padded(QString text, const Conversion &conversion)
{
    if (conversion.precision >= 0)
        text.truncate(conversion.precision);
    if (conversion.flags.find('-') != std::string::npos)
        return text.leftJustified(conversion.width);
    return text.rightJustified(conversion.width);
}

QString text(const Conversion &conversion, va_list *arguments)
{
    if (conversion.length == "l") {
        const wchar_t *wide = va_arg(*arguments, const wchar_t *);
        return padded(wide ? QString::fromWCharArray(wide) : QStringLiteral("(null)"), conversion);
    }
    const char *utf8 = va_arg(*arguments, const char *);
    return padded(utf8 ? QString::fromUtf8(utf8) : QStringLiteral("(null)"), conversion);
}

QString character(Conversion conversion, va_list *arguments)
{
    conversion.precision = -1;
    if (conversion.length == "l") {
        const auto codePoint = static_cast<char32_t>(va_arg(*arguments, std::wint_t));
        return padded(QString::fromUcs4(&codePoint, 1), conversion);
    }
    return padded(QString(QChar(static_cast<uchar>(va_arg(*arguments, int)))), conversion);
}

// Appends the text of one conversion; false for a specifier this formatter does not
// know.
bool appendConverted(QString &out, const Conversion &conversion, va_list *arguments)
{
    switch (conversion.specifier) {
    case 'd':
    case 'i': {
        const long long value = signedArgument(conversion.length, arguments);
        if (!appendDecimal(out, conversion, value))
            appendFormatted(out, CFormat(conversion, "ll", conversion.specifier), value);
        return true;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        appendFormatted(out, CFormat(conversion, "ll", conversion.specifier),
                        unsignedArgument(conversion.length, arguments));
        return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        appendFloating(out, conversion, arguments);
        return true;
    case 's':
        out += text(conversion, arguments);
        return true;
    case 'c':
        out += character(conversion, arguments);
        return true;
    case 'p':
        appendFormatted(out, CFormat(conversion, "", 'p'), va_arg(*arguments, void *));
        return true;
    case '%':
        out += QLatin1Char('%');
        return true;
    default:
        return false;
    }
}

} // namespace

QString vasprintf(const char *format, va_list arguments)
{
    va_list remaining;
    va_copy(remaining, arguments);
    QString result;
    // Room for a number's padding and for what its caller adds, a flag or a unit:
    // otherwise each of those makes the text anew.
    result.reserve(qsizetype(std::strlen(format)) + kRoomAfter);
    const char *p = format;
    while (*p) {
        // A run of UTF-8 up to the next conversion ("%" never falls inside a character).
        const char *literal = p;
        bool ascii = true;
        for (; *p && *p != '%'; ++p)
            ascii = ascii && static_cast<unsigned char>(*p) < 0x80;
        if (p != literal && ascii)
            result.append(QLatin1StringView(literal, p - literal)); // no text made to be copied
        else if (p != literal)
            result += QString::fromUtf8(literal, p - literal);
        if (!*p)
            break;
        const char *start = p;
        Conversion conversion;
        p = parseConversion(p + 1, conversion, &remaining);
        if (!appendConverted(result, conversion, &remaining))
            result += QString::fromUtf8(start, p - start);
    }
    va_end(remaining);
    return result;
}

QString asprintf(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QString result = vasprintf(format, arguments);
    va_end(arguments);
    return result;
}

} // namespace qm::format
