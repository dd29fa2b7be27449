/*
 * Turns Qt values into the stored form, a Value of kind null, integer, real or text, and back. The
 * encode functions check a value against its field and throw an Invalid error where it does not
 * fit, while the reading functions at the end fall back to 0, false, an empty text or an invalid
 * time. Times and dates are stored as fixed-width text, written and parsed here digit by digit.
 * Moments that come back often are served from per-thread caches, and texts of one ASCII character
 * from shared tables. parameterValue stands apart: it has no field, so the type of the variant
 * alone picks the kind.
 */
#include "platform/tables/value.h"

#include "platform/numbers/wholenumber.h"
#include "platform/tables/error.h"

#include <QHash>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace qm::tables {

namespace {

// Returns the error instead of throwing it, so that a caller's own throw ends its path and no
// dummy return is needed there.
Error notFit(const FieldDef &field, const QString &what)
{
    return Error(ErrorKind::Invalid, QStringLiteral("field %1 cannot hold %2").arg(field.name, what));
}

bool isIntegral(FieldType type)
{
    return type == FieldType::Long || type == FieldType::Short || type == FieldType::Word || type == FieldType::Int64 ||
           type == FieldType::Logical;
}

// A Short takes -32768 to 32767 and a Word 0 to 65535, so 40000 fits the second and not the first.
// Int64 takes the default branch, as any qint64 fits it; encodeInt settles Logical before it asks
// here.
bool inRange(FieldType type, qint64 number)
{
    switch (type) {
    case FieldType::Long:
        return number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max();
    case FieldType::Short:
        return number >= std::numeric_limits<qint16>::min() && number <= std::numeric_limits<qint16>::max();
    case FieldType::Word:
        return number >= 0 && number <= std::numeric_limits<quint16>::max();
    default:
        return true;
    }
}

// Fills from the right with leading zeros: 7 in width 2 gives "07". The number must not be
// negative and must fit the width, as higher digits are dropped. No closing NUL is written.
void putDigits(char *out, int number, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
}

// Reads `width` decimal digits; -1 when one of them is not a digit.
int readDigits(const char *in, int width)
{
    int number = 0;
    for (int i = 0; i < width; ++i) {
        // Signs and spaces are refused as well, so a result below 0 can only mean failure. The
        // caller makes sure that `width` bytes are there to read.
        if (in[i] < '0' || in[i] > '9')
            return -1;
        number = number * 10 + (in[i] - '0');
    }
    return number;
}

// A date's year, month and day, read together: each of QDate's year(), month() and
// day() works the whole calendar date out again.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

DateParts partsOf(QDate date)
{
    DateParts parts;
    date.getDate(&parts.year, &parts.month, &parts.day);
    return parts;
}

// putDate has four places for the year. An invalid date fails here too, because getDate gives its
// parts as 0, 0, 0.
bool hasStoredYear(const DateParts &date)
{
    return date.year >= 1 && date.year <= 9999;
}

// "YYYY-MM-DD" at `out`.
void putDate(char *out, const DateParts &date)
{
    putDigits(out, date.year, 4);
    out[4] = '-';
    putDigits(out + 5, date.month, 2);
    out[7] = '-';
    putDigits(out + 8, date.day, 2);
}

// "HH:MM:SS" at `out` for the milliseconds since midnight, which QTime gives in one
// call where each of its hour(), minute() and second() is one.
void putTime(char *out, int msecs)
{
    // For 45296789 ms: 12 whole hours, 754 whole minutes of which 754 % 60 = 34 remain, and 45296
    // whole seconds of which 56 remain, so "12:34:56". The 789 ms are left to the caller.
    putDigits(out, msecs / 3600000, 2);
    out[2] = ':';
    putDigits(out + 3, msecs / 60000 % 60, 2);
    out[5] = ':';
    putDigits(out + 6, msecs / 1000 % 60, 2);
}

// Milliseconds are dropped: a time of day is stored to the second, unlike a timestamp.
QByteArray timeText(QTime time)
{
    char text[8];
    putTime(text, time.msecsSinceStartOfDay());
    return QByteArray(text, sizeof text);
}

QByteArray dateText(const DateParts &date)
{
    char text[10];
    putDate(text, date);
    return QByteArray(text, sizeof text);
}

// The layout is "YYYY-MM-DD HH:MM:SS.zzz": the date at 0, the time at 11, the milliseconds at 20.
// As each part has a fixed width and the largest unit comes first, byte order is the order of
// time.
QByteArray timestampText(const DateParts &date, QTime time)
{
    char text[23];
    const int msecs = time.msecsSinceStartOfDay();
    putDate(text, date);
    text[10] = ' ';
    putTime(text + 11, msecs);
    text[19] = '.';
    putDigits(text + 20, msecs % 1000, 3);
    return QByteArray(text, sizeof text);
}

// The stored text of a valid moment; empty where its year cannot be stored. A run of
// rows writes most moments twice (one row's end is the next one's start): the last
// text is kept.
QByteArray timestampTextOf(const QDateTime &moment)
{
    // No time of day is -1 ms, so the first call in a thread always builds its text.
    thread_local qint64 lastDay = std::numeric_limits<qint64>::min();
    thread_local int lastMsecs = -1;
    thread_local QByteArray lastText;
    const QDate day = moment.date();
    const QTime time = moment.time();
    // Only the date and clock time that the moment shows are compared, and its zone does not
    // matter, since the text does not hold it.
    if (day.toJulianDay() != lastDay || time.msecsSinceStartOfDay() != lastMsecs) {
        const DateParts date = partsOf(day);
        // The empty text of a year out of range is kept like any other, so the three variables
        // always describe the same moment.
        lastText = hasStoredYear(date) ? timestampText(date, time) : QByteArray();
        lastDay = day.toJulianDay();
        lastMsecs = time.msecsSinceStartOfDay();
    }
    return lastText;
}

// "HH:MM:SS" or "HH:MM:SS.zzz" at `in`; invalid QTime otherwise.
QTime parseTime(const char *in, qsizetype length)
{
    // The length is tested first, so that the separators and the digits read below lie inside the
    // text.
    if (length < 8 || in[2] != ':' || in[5] != ':')
        return {};
    int msec = 0;
    // A fraction needs its three digits: "12:00:00.5" is 10 characters long, fails both branches
    // and is refused.
    if (length >= 12 && in[8] == '.')
        msec = readDigits(in + 9, 3);
    else if (length != 8)
        return {};
    const int hour = readDigits(in, 2), minute = readDigits(in + 3, 2), second = readDigits(in + 6, 2);
    if (hour < 0 || minute < 0 || second < 0 || msec < 0)
        return {};
    // Digits alone do not make a time: QTime turns an hour of 24 or a minute of 60 into an invalid
    // time, which the callers test for.
    return QTime(hour, minute, second, msec);
}

// Looks at the first 10 characters and leaves what follows to parseTimestamp, so it serves a bare
// date and a full timestamp alike. QDate makes a day such as 2023-02-30 invalid.
QDate parseDate(const char *in, qsizetype length)
{
    if (length < 10 || in[4] != '-' || in[7] != '-')
        return {};
    const int year = readDigits(in, 4), month = readDigits(in + 5, 2), day = readDigits(in + 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

// A stored date and time is what a clock showed. Read in local time, a time that
// local time skips (the hour the change to summer time passes over) keeps its date
// and time at the offset in force before the change, as a clock that did not
// change shows it: a stored time is never read as none.
QDateTime localReading(QDate date, QTime time)
{
    const QDateTime local(date, time);
    if (local.isValid())
        return local;
    // Where clocks go from 02:00 to 03:00, 02:30 does not exist that day. The offset of 02:30 on
    // the day before is taken, so the result still shows 02:30.
    return QDateTime(date, time, Qt::OffsetFromUTC, QDateTime(date.addDays(-1), time).offsetFromUtc());
}

// Local times made for the times read. Each costs a time zone look-up, and the same
// come back: one record's end is the next one's start, and a month's hours are the
// same for every pipe shown. Kept per thread, bounded. A local time is a wall-clock
// time: one kept from before a change of zone is read in the new zone. A time that
// local time skips is not kept: its offset belongs to the zone it was read in.
class LocalMoments {
  public:
    QDateTime of(QDate date, QTime time)
    {
        // The time of day is below kMsecsPerDay, so two different moments cannot share a key.
        const qint64 key = date.toJulianDay() * kMsecsPerDay + time.msecsSinceStartOfDay();
        const auto known = moments_.constFind(key);
        if (known != moments_.cend())
            return *known;
        const QDateTime read = localReading(date, time);
        // localReading gives a fixed offset just for a skipped time, so the time specification
        // tells the two cases apart.
        if (read.timeSpec() != Qt::LocalTime)
            return read;
        // The whole table is emptied when full, which bounds it without tracking the age of
        // entries. Results are returned by value, so those handed out earlier are unaffected.
        if (moments_.size() >= kKept)
            moments_.clear();
        return *moments_.insert(key, read);
    }

  private:
    static constexpr qint64 kMsecsPerDay = 86400000;
    static constexpr qsizetype kKept = 8192;
    QHash<qint64, QDateTime> moments_;
};

QDateTime localMoment(QDate date, QTime time)
{
    // One table per thread, so that look-ups need no lock.
    thread_local LocalMoments moments;
    return moments.of(date, time);
}

// Takes a bare date, read as its midnight, or a date, one space and a time. "2024-03-02T10:00:00"
// is refused for its "T", and so are lengths from 11 to 18. Anything refused gives an invalid
// QDateTime.
QDateTime parseTimestamp(const QByteArray &text)
{
    const QDate date = parseDate(text.constData(), text.size());
    if (!date.isValid())
        return {};
    if (text.size() == 10)
        return localMoment(date, QTime(0, 0));
    if (text.size() < 19 || text[10] != ' ')
        return {};
    const QTime time = parseTime(text.constData() + 11, text.size() - 11);
    return time.isValid() ? localMoment(date, time) : QDateTime();
}

// The size counts UTF-16 units, and 0 or less means no limit. Three letters and an emoji are 5
// units: cut to 4, the last unit kept would be the first half of the emoji, so just the 3 letters
// stay.
QString cutToSize(const QString &text, int size)
{
    if (size <= 0 || text.size() <= size)
        return text;
    // Never split a surrogate pair.
    return text.left(text.at(size - 1).isHighSurrogate() ? size - 1 : size);
}

// An unknown word gives no value instead of false, so that encodeString can refuse it while toBool
// settles for false. Callers trim the text first.
std::optional<bool> parseFlag(const QString &text)
{
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("yes"),
                                    QStringLiteral("y"), QStringLiteral("1")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("f"), QStringLiteral("no"),
                                   QStringLiteral("n"), QStringLiteral("0")};
    if (yes.contains(text, Qt::CaseInsensitive))
        return true;
    if (no.contains(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

// 15 significant digits hide the noise of binary fractions: 0.1 + 0.2 gives "0.3". From 1e15 on
// the text takes the exponent form, "1e+15".
QString numberText(double number)
{
    return QString::number(number, 'g', 15);
}

// The number of an integral QVariant; nothing for other types. An unsigned number
// beyond the signed 64-bit range is refused.
std::optional<qint64> integralOf(const QVariant &value)
{
    // Bool is not in the list: it falls to the default, and callers handle it by itself. Character
    // types count as numbers.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Tested before the conversion below, which would turn such a number into a negative one.
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            throw Error(ErrorKind::Invalid, QStringLiteral("%1 is beyond the 64-bit range").arg(value.toString()));
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// The UTF-8 of a text, shared when it is one ASCII character.
QByteArray utf8Of(const QString &text)
{
    // Characters from 0x80 up take two or more bytes in UTF-8, so they cannot come from the
    // one-byte table.
    if (text.size() == 1 && text.front().unicode() < 0x80)
        return oneByteText(static_cast<char>(text.front().unicode()));
    return text.toUtf8();
}

} // namespace

const QByteArray &oneByteText(char byte)
{
    // Each byte followed by a NUL, as a text's own data is. Texts over data of their
    // own keep no count of references: a copy costs no atomic operation.
    static constexpr std::array<char, 512> bytes = [] {
        // The zeros set here remain as the NULs at the odd places: 'A', which is 65, lies at 130
        // and its NUL at 131.
        std::array<char, 512> all{};
        for (std::size_t i = 0; i < 256; ++i)
            all[2 * i] = static_cast<char>(i);
        return all;
    }();
    // fromRawData copies nothing, so these texts need `bytes` to live as long as they do; both are
    // static.
    static const std::array<QByteArray, 256> texts = [] {
        std::array<QByteArray, 256> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = QByteArray::fromRawData(&bytes[2 * i], 1);
        return all;
    }();
    // char may be signed: without the cast a byte such as 0xFF would index the table at -1.
    return texts[static_cast<unsigned char>(byte)];
}

// The argument must be below 0x80. The mask merely keeps the index inside the table, and a higher
// byte would come back as some other character.
const QString &oneCharacterText(char ascii)
{
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = QString(QChar(static_cast<char16_t>(i)));
        return all;
    }();
    return texts[static_cast<unsigned char>(ascii) & 0x7f];
}

Value Value::integer(qint64 number)
{
    Value value;
    value.kind_ = Kind::Integer;
    value.integer_ = number;
    return value;
}

Value Value::real(double number)
{
    Value value;
    value.kind_ = Kind::Real;
    value.real_ = number;
    return value;
}

Value Value::text(QByteArray utf8)
{
    Value value;
    value.kind_ = Kind::Text;
    value.text_ = std::move(utf8);
    return value;
}

// Goes through setNull so that no text or real of the former content stays behind, while a text
// buffer that is not shared is kept for reuse.
void Value::setInteger(qint64 number)
{
    setNull();
    kind_ = Kind::Integer;
    integer_ = number;
}

void Value::setReal(double number)
{
    setNull();
    kind_ = Kind::Real;
    real_ = number;
}

// Refills the value in place, so that one Value reused for many texts need not allocate each time.
// The bytes must not lie in this value's own text, as the buffer is resized before they are
// copied.
void Value::setText(QByteArrayView utf8)
{
    kind_ = Kind::Text;
    if (utf8.size() == 1) {
        text_ = oneByteText(utf8.front());
        return;
    }
    // Storage shared with another value, or lying in the table of oneByteText, is replaced by a
    // fresh copy; writing in place is for a buffer that this value alone holds.
    if (!text_.isDetached()) {
        text_ = utf8.toByteArray();
        return;
    }
    text_.resize(utf8.size());
    // An empty view may have a null pointer, which memcpy must not be given even for 0 bytes.
    if (!utf8.isEmpty())
        std::memcpy(text_.data(), utf8.data(), std::size_t(utf8.size()));
}

void Value::setNull()
{
    kind_ = Kind::Null;
    integer_ = 0;
    real_ = 0;
    // Empty, its storage kept for the next text unless another value shares it.
    if (text_.isDetached())
        text_.truncate(0);
    else
        text_ = QByteArray();
}

// Kinds must match before contents: integer 1 and real 1.0 differ, and two nulls are equal. Only
// the member that kind_ names is compared, whatever the others hold. Reals are compared exactly.
bool Value::operator==(const Value &other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Null:
        return true;
    case Kind::Integer:
        return integer_ == other.integer_;
    case Kind::Real:
        return real_ == other.real_;
    case Kind::Text:
        return text_ == other.text_;
    }
    return false;
}

Value encodeInt(const FieldDef &field, qint64 number)
{
    if (isIntegral(field.type)) {
        // Comes before the range check because any number fits a flag: 5 is stored as 1.
        if (field.type == FieldType::Logical)
            return Value::integer(number != 0 ? 1 : 0);
        if (!inRange(field.type, number))
            throw notFit(field, QString::number(number));
        return Value::integer(number);
    }
    switch (field.type) {
    case FieldType::Float:
        return Value::real(static_cast<double>(number));
    case FieldType::Alpha:
        return encodeString(field, QString::number(number));
    default:
        throw notFit(field, QStringLiteral("a number"));
    }
}

Value encodeDouble(const FieldDef &field, double number)
{
    // A NaN becomes null in a Float field; infinities are stored as they are.
    if (field.type == FieldType::Float)
        return std::isnan(number) ? Value() : Value::real(number);
    if (field.type == FieldType::Alpha)
        return encodeString(field, numberText(number));
    if (!isIntegral(field.type))
        throw notFit(field, QStringLiteral("a number"));
    // Integer fields take the nearest whole number.
    constexpr double kLimit = 9.2e18;
    // Must come before llround, whose result is unspecified for a number that does not fit. The
    // limit lies a little below 2^63, about 9.223e18.
    if (!std::isfinite(number) || std::fabs(number) > kLimit)
        throw notFit(field, numberText(number));
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The range is checked after
    // rounding, so 32767.6 becomes 32768 and a Short refuses it.
    return encodeInt(field, std::llround(number));
}

// An Alpha field of size 1 keeps just "T" or "F", which parseFlag also understands. Number fields,
// Float included, get 1 or 0, and encodeInt refuses the time types.
Value encodeBool(const FieldDef &field, bool flag)
{
    if (field.type == FieldType::Alpha)
        return encodeString(field, flag ? QStringLiteral("True") : QStringLiteral("False"));
    return encodeInt(field, flag ? 1 : 0);
}

// An Alpha field keeps the text with its spaces, cut to size, and an empty text stays a text. For
// other types the text is trimmed and parsed, and a blank one becomes null. A failed parse breaks
// out of the switch to the error at the end.
Value encodeString(const FieldDef &field, const QString &text)
{
    if (field.type == FieldType::Alpha)
        return Value::text(utf8Of(cutToSize(text, field.size)));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    switch (field.type) {
    case FieldType::Float: {
        const double number = trimmed.toDouble(&ok);
        if (ok)
            return Value::real(number);
        break;
    }
    case FieldType::Logical:
        if (const std::optional<bool> flag = parseFlag(trimmed))
            return Value::integer(*flag ? 1 : 0);
        break;
    case FieldType::Time: {
        const QByteArray latin = trimmed.toLatin1();
        const QTime time = parseTime(latin.constData(), latin.size());
        if (time.isValid())
            return encodeTime(field, time);
        break;
    }
    case FieldType::Timestamp: {
        // Parsing and writing again brings the text to the full stored form: "2024-03-02" becomes
        // "2024-03-02 00:00:00.000".
        const QDateTime moment = parseTimestamp(trimmed.toLatin1());
        if (moment.isValid())
            return encodeDateTime(field, moment);
        break;
    }
    default: {
        // A fraction is refused here, not rounded as in encodeDouble: "12.5" does not parse as a
        // whole number. The range is left to encodeInt.
        const qint64 number = trimmed.toLongLong(&ok);
        if (ok)
            return encodeInt(field, number);
        break;
    }
    }
    throw notFit(field, QLatin1Char('"') + text + QLatin1Char('"'));
}

// An invalid time is stored as null. A Timestamp field refuses a time of day, as there is no date
// to go with it.
Value encodeTime(const FieldDef &field, QTime time)
{
    if (!time.isValid())
        return {};
    switch (field.type) {
    case FieldType::Time:
        return Value::text(timeText(time));
    case FieldType::Alpha:
        return encodeString(field, QString::fromLatin1(timeText(time)));
    default:
        throw notFit(field, QStringLiteral("a time of day"));
    }
}

Value encodeDateTime(const FieldDef &field, const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    // Made before the field type is looked at, so a year beyond 9999 is refused even by a Time
    // field, which would not store it.
    const QByteArray text = timestampTextOf(moment);
    if (text.isEmpty())
        throw notFit(field, QStringLiteral("the year %1").arg(moment.date().year()));
    switch (field.type) {
    case FieldType::Timestamp:
        return Value::text(text);
    case FieldType::Time:
        return encodeTime(field, moment.time());
    case FieldType::Alpha:
        return encodeString(field, QString::fromLatin1(text));
    default:
        throw notFit(field, QStringLiteral("a date and time"));
    }
}

Value encodeVariant(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Whole numbers of every width are taken first, which leaves the switch with the other types.
    if (const std::optional<qint64> number = integralOf(value))
        return encodeInt(field, *number);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return encodeBool(field, value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        return encodeDouble(field, value.toDouble());
    case QMetaType::QString:
        return encodeString(field, value.toString());
    case QMetaType::QTime:
        return encodeTime(field, value.toTime());
    case QMetaType::QDate:
        // A date counts as its midnight, so a Time field gets "00:00:00". An invalid date makes an
        // invalid moment and so a null.
        return encodeDateTime(field, QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return encodeDateTime(field, value.toDateTime());
    default:
        throw notFit(field, QStringLiteral("a value of type %1").arg(QLatin1String(value.typeName())));
    }
}

// With no field there is nothing to check against or cut to: a text is passed whole, and a moment
// whose year cannot be stored becomes null where encodeDateTime would throw.
Value parameterValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (const std::optional<qint64> number = integralOf(value))
        return Value::integer(*number);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Value::integer(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return Value::real(value.toDouble());
    case QMetaType::QString:
        return Value::text(value.toString().toUtf8());
    case QMetaType::QTime:
        return value.toTime().isValid() ? Value::text(timeText(value.toTime())) : Value();
    case QMetaType::QDate: {
        const DateParts date = partsOf(value.toDate());
        // A date stays 10 characters long. Compared byte by byte, "2024-03-02" comes before
        // "2024-03-02 00:00:00.000", and so before each stored moment of that day.
        return hasStoredYear(date) ? Value::text(dateText(date)) : Value();
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        const QByteArray text = moment.isValid() ? timestampTextOf(moment) : QByteArray();
        return text.isEmpty() ? Value() : Value::text(text);
    }
    default:
        throw Error(ErrorKind::Invalid,
                    QStringLiteral("a parameter of type %1 cannot be bound").arg(QLatin1String(value.typeName())));
    }
}

// Null gives 0 as well, so a caller that must tell the two apart asks isNull first.
qint64 toInt64(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Integer:
        return value.integerValue();
    case Value::Kind::Real:
        // A real that no 64-bit number holds, as one that is no number, reads as 0.
        return roundedTo<qint64>(value.realValue()).value_or(0);
    case Value::Kind::Text:
        // A text that is not a whole number, "12.5" included, gives 0.
        return value.textValue().trimmed().toLongLong();
    case Value::Kind::Null:
        break;
    }
    return 0;
}

double toDouble(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Integer:
        return static_cast<double>(value.integerValue());
    case Value::Kind::Real:
        return value.realValue();
    case Value::Kind::Text:
        return value.textValue().trimmed().toDouble();
    case Value::Kind::Null:
        break;
    }
    return 0;
}

bool toBool(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Integer:
        return value.integerValue() != 0;
    case Value::Kind::Real:
        return value.realValue() != 0;
    case Value::Kind::Text:
        // Unknown words read as false, so the text "2" is false although the integer 2 is true.
        return parseFlag(QString::fromUtf8(value.textValue()).trimmed()).value_or(false);
    case Value::Kind::Null:
        break;
    }
    return false;
}

// Times and dates come out just as they are stored, being texts already. Null gives a null
// QString.
QString toString(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Integer:
        return QString::number(value.integerValue());
    case Value::Kind::Real:
        return numberText(value.realValue());
    case Value::Kind::Text: {
        const QByteArray &text = value.textValue();
        // One byte below 0x80 is a whole character, so the shared text can stand in for decoding
        // it.
        if (text.size() == 1 && static_cast<unsigned char>(text.front()) < 0x80)
            return oneCharacterText(text.front());
        return QString::fromUtf8(text);
    }
    case Value::Kind::Null:
        break;
    }
    return {};
}

QTime toTime(const Value &value)
{
    if (value.kind() != Value::Kind::Text)
        return {};
    const QByteArray &text = value.textValue();
    // A full timestamp gives its clock part, which starts at 11. A bare date goes on to the last
    // line and is refused there, having no colon at its third place.
    if (text.size() >= 19 && text[10] == ' ')
        return parseTime(text.constData() + 11, text.size() - 11);
    return parseTime(text.constData(), text.size());
}

QDateTime toDateTime(const Value &value)
{
    if (value.kind() != Value::Kind::Text)
        return {};
    return parseTimestamp(value.textValue());
}

// The field's type, not the kind of the value, picks the type of the variant. Null is answered
// first, because the readers below would turn it into 0 or false.
QVariant toVariant(const FieldDef &field, const Value &value)
{
    if (value.isNull())
        return {};
    switch (field.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Word:
        // An int holds the full range of all three types, including a Word of up to 65535.
        return static_cast<int>(toInt64(value));
    case FieldType::Int64:
        return toInt64(value);
    case FieldType::Float:
        return toDouble(value);
    case FieldType::Logical:
        return toBool(value);
    case FieldType::Alpha:
        return toString(value);
    case FieldType::Time:
        return toTime(value);
    case FieldType::Timestamp:
        return toDateTime(value);
    }
    return {};
}

} // namespace qm::tables
