/*
 * Reads and writes FoxPro and dBASE table files, which are fixed-length records behind a header
 * that lists the fields. encodeField and decodeField turn one value into the bytes of its field
 * and back, and encodeRecord joins such fields into a record. TableWriter makes a whole file
 * through QSaveFile and fills in the row count at commit. Table opens a finished file, checks its
 * header once, and then reads, appends and rewrites records in place by computing their offsets.
 */
#include "platform/dbf/dbf.h"

#include "platform/codepage/codepage.h"
#include "platform/posix/workfile.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace qm::dbf {

namespace {

constexpr char kCodePage1251 = static_cast<char>(0xC9);
constexpr char kEndOfHeader = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr int kDescriptorSize = 32;
constexpr int kBacklinkSize = 263; // Visual FoxPro's area after the field list
constexpr int kMaxFields = 255;

bool isVisual(const QList<FieldDef> &fields)
{
    for (const FieldDef &field : fields) {
        if (field.type == FieldType::DateTime || field.type == FieldType::Integer || field.type == FieldType::Double)
            return true;
    }
    return false;
}

bool isKnownType(char type)
{
    return QByteArrayView("CNFLDTIB").contains(type);
}

bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isBlank(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Returns the error instead of throwing it, so that the throw stands in the caller and ends its
// branch there.
Error unfit(const FieldDef &field, const QVariant &value)
{
    return Error(
        ErrorKind::Invalid,
        QStringLiteral("field %1 (%2) cannot hold %3").arg(field.name, QChar(char(field.type)), value.toString()));
}

// The binary types are blanked with zeros, the text types with spaces. A blank DateTime is
// therefore recognised by its day 0, but a blank Integer or Double reads back as 0, not as null.
QByteArray blankField(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::DateTime:
    case FieldType::Integer:
    case FieldType::Double:
        return QByteArray(storedLength(field), '\0');
    default:
        return QByteArray(storedLength(field), ' ');
    }
}

// Digits are never cut, since that would change the number: "1234" for a field of length 3 throws,
// while "-12.500" for length 8 gets one blank in front.
QByteArray rightAligned(const FieldDef &field, const QString &text, const QVariant &value)
{
    if (text.size() > field.length)
        throw unfit(field, value);
    return QByteArray(field.length - text.size(), ' ') + text.toLatin1();
}

QByteArray numericText(const FieldDef &field, const QVariant &value)
{
    // Whole numbers skip the double, which holds only 53 bits exactly; 9223372036854775807 would
    // otherwise lose its last digits.
    if (isIntegral(value) && field.decimals == 0)
        return rightAligned(field, QString::number(value.toLongLong()), value);
    if (value.typeId() == QMetaType::Bool)
        throw unfit(field, value);
    bool ok = false;
    const double number =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    if (!ok)
        throw unfit(field, value);
    // NaN has no digits to write, so it is stored like a null value.
    if (std::isnan(number))
        return blankField(field);
    return rightAligned(field, QString::number(number, 'f', field.decimals), value);
}

QDate dateOf(const FieldDef &field, const QVariant &value)
{
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    // Years 1 to 9999 fit the four year digits of yyyyMMdd. A value of another type leaves the
    // date invalid and is refused here as well, even a text that looks like a date.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw unfit(field, value);
    return date;
}

template <typename Number> QByteArray littleEndian(Number number)
{
    QByteArray bytes(sizeof(Number), Qt::Uninitialized);
    qToLittleEndian(number, bytes.data());
    return bytes;
}

QVariant decodeNumber(const FieldDef &field, const QByteArray &bytes)
{
    QByteArray text = bytes.trimmed();
    text.replace(',', '.');
    if (text.isEmpty() || text.contains('*'))
        return {}; // blank, or a number too long for its field
    bool ok = false;
    // A plain whole number comes back as qlonglong with all its digits: "30" gives 30. One too
    // long for 64 bits falls through to the double below, and a field with decimals always takes
    // that way, so "3.00" gives 3.0.
    if (field.decimals == 0 && !text.contains('.') && !text.contains('e') && !text.contains('E')) {
        const qlonglong number = text.toLongLong(&ok);
        if (ok)
            return number;
    }
    const double number = text.toDouble(&ok);
    return ok ? QVariant(number) : QVariant();
}

// The Julian day is in the first four bytes and the milliseconds in the next four, the order in
// which encodeField writes them.
QVariant decodeDateTime(const QByteArray &bytes)
{
    const quint32 day = qFromLittleEndian<quint32>(bytes.constData());
    const quint32 msec = qFromLittleEndian<quint32>(bytes.constData() + 4);
    // Day 0 is what blankField writes, and eight spaces count as blank too. The milliseconds must
    // stay below 86400000, one whole day, to make a valid time.
    if (day == 0 || bytes.trimmed().isEmpty() || msec >= 24u * 3600 * 1000)
        return {};
    const QDate date = QDate::fromJulianDay(day);
    return date.isValid() ? QVariant(QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msec))))
                          : QVariant();
}

// Runs before a file is created, so a refused layout leaves an existing table untouched. headerOf
// relies on it for names and lengths that fit the descriptor.
void checkLayout(const QList<FieldDef> &fields)
{
    if (fields.isEmpty() || fields.size() > kMaxFields)
        throw Error(ErrorKind::Invalid, QStringLiteral("a FoxPro table has 1..%1 fields").arg(kMaxFields));
    QSet<QString> names;
    for (const FieldDef &field : fields) {
        // Names are compared in upper case because headerOf writes them so; "A" and "a" would
        // become the same field on disk.
        if (!isValidFieldName(field.name) || names.contains(field.name.toUpper()))
            throw Error(ErrorKind::Invalid,
                        QStringLiteral("invalid or repeated FoxPro field name \"%1\"").arg(field.name));
        names.insert(field.name.toUpper());
        // Decimals need room for the point and one digit before it: length 4 allows two decimals
        // ("1.25") but not three.
        const bool numeric = field.type == FieldType::Numeric || field.type == FieldType::Float;
        const bool lengthOk = field.type == FieldType::Character ? field.length >= 1 && field.length <= 254
                              : numeric                          ? field.length >= 1 && field.length <= 20 &&
                                              (field.decimals == 0 || field.decimals <= field.length - 2)
                                        : true;
        if (!lengthOk || field.decimals < 0)
            throw Error(ErrorKind::Invalid, QStringLiteral("field %1: length %2, decimals %3 do not fit its type")
                                                .arg(field.name)
                                                .arg(field.length)
                                                .arg(field.decimals));
    }
}

// Builds the header for a table without rows: bytes 4 to 7, the row count, stay zero until a
// writer fills them in. One Character field gives 32 + 32 + 1 = 65 bytes; one Integer field gives
// 65 + 263 = 328.
QByteArray headerOf(const QList<FieldDef> &fields)
{
    const bool visual = isVisual(fields);
    const int headerLength =
        kDescriptorSize + kDescriptorSize * static_cast<int>(fields.size()) + 1 + (visual ? kBacklinkSize : 0);
    // Starts at 1 for the deletion flag, the first byte of each record.
    int recordLength = 1;
    for (const FieldDef &field : fields)
        recordLength += storedLength(field);

    QByteArray header(kDescriptorSize, '\0');
    header[0] = visual ? char(0x30) : char(0x03);
    const QDate today = QDate::currentDate();
    // The year is kept in one byte counted from 1900, so 2024 is stored as 124.
    header[1] = static_cast<char>(today.year() - 1900);
    header[2] = static_cast<char>(today.month());
    header[3] = static_cast<char>(today.day());
    qToLittleEndian<quint16>(static_cast<quint16>(headerLength), header.data() + 8);
    qToLittleEndian<quint16>(static_cast<quint16>(recordLength), header.data() + 10);
    header[29] = kCodePage1251;
    int offset = 1;
    for (const FieldDef &field : fields) {
        QByteArray descriptor(kDescriptorSize, '\0');
        const QByteArray name = field.name.toUpper().toLatin1();
        // checkLayout allows at most ten characters, so at least one zero byte is left to end the
        // name before the type in byte 11.
        std::copy(name.begin(), name.end(), descriptor.begin());
        descriptor[11] = char(field.type);
        qToLittleEndian<quint32>(static_cast<quint32>(offset), descriptor.data() + 12);
        // Lengths up to 254 need the full byte; readHeader takes it back as unsigned.
        descriptor[16] = static_cast<char>(storedLength(field));
        descriptor[17] = static_cast<char>(field.decimals);
        header += descriptor;
        offset += storedLength(field);
    }
    header += kEndOfHeader;
    if (visual)
        header += QByteArray(kBacklinkSize, '\0');
    return header;
}

// Gives one record of exactly the record length, or throws before the caller has written a byte.
// Fewer values than fields is allowed, more is an error under either Fit.
QByteArray encodeRecord(const QList<FieldDef> &fields, const QVariantList &values, Fit fit, const QString &path)
{
    if (values.size() > fields.size())
        throw Error(ErrorKind::Invalid,
                    QStringLiteral("%1: %2 values for %3 fields").arg(path).arg(values.size()).arg(fields.size()));
    // A blank in the flag byte marks a live row, '*' a deleted one.
    QByteArray record(1, ' ');
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = i < values.size() ? values[i] : QVariant();
        try {
            record += encodeField(fields[i], value);
        } catch (const Error &) {
            if (fit == Fit::Strict)
                throw;
            // encodeField throws before its bytes are added, so the record holds no half-written
            // field, and a blank of the same length keeps the later fields at their offsets.
            record += blankField(fields[i]);
        }
    }
    return record;
}

} // namespace

bool isValidFieldName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,9}$"));
    return pattern.match(name).hasMatch();
}

// Both the writing and the reading side compute offsets from this, so a change here moves the
// fields of a record. For the types of fixed length the length in FieldDef is ignored.
int storedLength(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::Logical:
        return 1;
    case FieldType::Integer:
        return 4;
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Double:
        return 8;
    default:
        return field.length;
    }
}

// Gives exactly storedLength() bytes or throws; records would lose their alignment otherwise.
QByteArray encodeField(const FieldDef &field, const QVariant &value)
{
    if (isBlank(value))
        return blankField(field);
    switch (field.type) {
    case FieldType::Character: {
        // Text that is too long is cut without an error, under Fit::Strict too: "too long text" in
        // five bytes becomes "too l". The cut is made after the conversion, where a character is
        // one byte.
        const QByteArray text = codepage::toCp1251(value.toString()).left(field.length);
        return text + QByteArray(field.length - text.size(), ' ');
    }
    case FieldType::Numeric:
    case FieldType::Float:
        return numericText(field, value);
    case FieldType::Logical:
        // Takes a bool or a whole number, where any number but 0 is true; texts and doubles are
        // refused.
        if (value.typeId() != QMetaType::Bool && !isIntegral(value))
            throw unfit(field, value);
        return value.toLongLong() != 0 || value.toBool() ? QByteArray("T") : QByteArray("F");
    case FieldType::Date:
        return dateOf(field, value).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    case FieldType::DateTime: {
        const QDate date = dateOf(field, value);
        // A plain QDate is stored as midnight of that day.
        const int msec = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time().msecsSinceStartOfDay() : 0;
        return littleEndian(static_cast<quint32>(date.toJulianDay())) + littleEndian(static_cast<quint32>(msec));
    }
    case FieldType::Integer: {
        bool ok = isIntegral(value);
        qint64 whole = value.toLongLong();
        // Doubles and texts must convert to a whole number, so 7.0 passes and 1.5 does not. A bool
        // skips this block with ok still false and is refused below.
        if (!ok && value.typeId() != QMetaType::Bool) {
            const double number = value.toDouble(&ok);
            // The range is tested before the cast, because casting a double that is out of range
            // to an integer is undefined.
            ok = ok && std::trunc(number) == number && std::fabs(number) <= std::numeric_limits<qint32>::max();
            whole = ok ? static_cast<qint64>(number) : 0;
        }
        if (!ok || whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            throw unfit(field, value);
        return littleEndian(static_cast<qint32>(whole));
    }
    case FieldType::Double: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || value.typeId() == QMetaType::Bool)
            throw unfit(field, value);
        return littleEndian(number);
    }
    }
    throw unfit(field, value);
}

// Expects storedLength() bytes, since the binary types read four or eight bytes without looking at
// the size. What cannot be understood in a text field gives a null value, not an error.
QVariant decodeField(const FieldDef &field, const QByteArray &bytes)
{
    switch (field.type) {
    case FieldType::Character: {
        QByteArray text = bytes;
        // Padding may be blanks or zero bytes. Leading blanks belong to the text, while blanks at
        // the end of a stored value cannot be told from padding and are lost.
        while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\0'))
            text.chop(1);
        return text.isEmpty() ? QVariant() : QVariant(codepage::fromCp1251(text));
    }
    case FieldType::Numeric:
    case FieldType::Float:
        return decodeNumber(field, bytes);
    case FieldType::Logical:
        if (QByteArrayView("TtYy").contains(bytes[0]))
            return true;
        if (QByteArrayView("FfNn").contains(bytes[0]))
            return false;
        return {};
    case FieldType::Date: {
        const QDate date = QDate::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case FieldType::DateTime:
        return decodeDateTime(bytes);
    case FieldType::Integer:
        return qFromLittleEndian<qint32>(bytes.constData());
    case FieldType::Double:
        return qFromLittleEndian<double>(bytes.constData());
    }
    return {};
}

// --- Table -----------------------------------------------------------------

Table Table::create(const QString &path, const QList<FieldDef> &fields)
{
    // A table without rows is a header and the end mark. It is then read back from disk, so the
    // fields come out with upper-case names.
    TableWriter(path, fields).commit();
    return open(path);
}

Table Table::open(const QString &path, Access access)
{
    Table table;
    table.path_ = path;
    table.file_ = std::make_unique<QFile>(path);
    // Must come before opening: QFile creates a missing file when it is opened for reading and
    // writing. It also tells Missing apart from Failed.
    if (!table.file_->exists())
        throw Error(ErrorKind::Missing, QStringLiteral("%1: no such FoxPro table").arg(path));
    if (!table.file_->open(access == Access::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite))
        table.fail(QStringLiteral("opening"));
    table.readHeader();
    return table;
}

void Table::fail(const QString &doing) const
{
    throw Error(ErrorKind::Failed, QStringLiteral("%1: %2: %3").arg(path_, doing, file_->errorString()));
}

// Fills the fields, offsets and lengths that the other methods compute with, and refuses a header
// whose parts do not agree. The file must stand at its start.
void Table::readHeader()
{
    auto damaged = [this](const QString &why) {
        return Error(ErrorKind::Damaged, QStringLiteral("%1: not a FoxPro table: %2").arg(path_, why));
    };
    const QByteArray start = file_->read(kDescriptorSize);
    if (start.size() < kDescriptorSize)
        throw damaged(QStringLiteral("no header"));
    const quint32 declaredRows = qFromLittleEndian<quint32>(start.constData() + 4);
    headerLength_ = qFromLittleEndian<quint16>(start.constData() + 8);
    recordLength_ = qFromLittleEndian<quint16>(start.constData() + 10);
    // A declared length below 32 reads nothing here and then fails the comparison below, as does a
    // file that ends inside its header.
    const QByteArray descriptors = file_->read(qMax(0, headerLength_ - kDescriptorSize));
    if (descriptors.size() + kDescriptorSize != headerLength_)
        throw damaged(QStringLiteral("the header is cut short"));

    int offset = 1;
    qsizetype at = 0;
    // Stops at the end mark, so the Visual FoxPro area behind it is not taken for fields.
    while (at < descriptors.size() && descriptors[at] != kEndOfHeader) {
        if (at + kDescriptorSize > descriptors.size())
            throw damaged(QStringLiteral("the field list is cut short"));
        const QByteArray descriptor = descriptors.mid(at, kDescriptorSize);
        const char type = descriptor[11];
        // The name ends at its first zero byte. The casts to unsigned keep lengths above 127 from
        // turning negative.
        FieldDef field{QString::fromLatin1(descriptor.left(11).split('\0').first()), FieldType(type),
                       static_cast<unsigned char>(descriptor[16]), static_cast<unsigned char>(descriptor[17])};
        if (!isKnownType(type))
            throw damaged(QStringLiteral("field %1 has the unknown type %2").arg(field.name, QChar(type)));
        // For the types of fixed length this demands the one right value, for example 4 for an
        // Integer. It has to come before the length is cleared below.
        if (field.length < 1 || (storedLength(field) != field.length))
            throw damaged(QStringLiteral("field %1 has the length %2").arg(field.name).arg(field.length));
        if (field.type != FieldType::Numeric && field.type != FieldType::Float)
            field.decimals = 0;
        // From here on storedLength() supplies the length, and 0 is what FieldDef holds for these
        // types.
        if (field.type != FieldType::Character && field.type != FieldType::Numeric && field.type != FieldType::Float)
            field.length = 0;
        fields_.append(field);
        offsets_.append(offset);
        offset += storedLength(field);
        at += kDescriptorSize;
    }
    if (at >= descriptors.size())
        throw damaged(QStringLiteral("the field list has no end"));
    // With a wrong record length each row would be read shifted further than the one before. The
    // check also makes recordLength_ at least 2, so the division below never meets a zero.
    if (fields_.isEmpty() || offset != recordLength_)
        throw damaged(QStringLiteral("the record length %1 does not match its fields").arg(recordLength_));
    // Counts whole records only, and the smaller number wins. After a 65-byte header with records
    // of 5 bytes, a file of 78 bytes has 13 / 5 = 2 rows even if the header declares 3; bytes
    // behind the declared rows are ignored.
    const qint64 present = qMax<qint64>(0, file_->size() - headerLength_) / recordLength_;
    rowCount_ = qMin<qint64>(declaredRows, present);
}

int Table::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The single way to a record for reading, so the bounds check here covers row(), isDeleted(),
// locate() and update(). It moves the file position, although the method is const.
QByteArray Table::readRecord(qint64 index) const
{
    if (index < 0 || index >= rowCount_)
        throw Error(ErrorKind::Invalid, QStringLiteral("%1: no row %2").arg(path_).arg(index));
    if (!file_->seek(headerLength_ + index * recordLength_))
        fail(QStringLiteral("seeking"));
    const QByteArray record = file_->read(recordLength_);
    if (record.size() != recordLength_)
        throw Error(ErrorKind::Damaged, QStringLiteral("%1: row %2 is cut short").arg(path_).arg(index));
    return record;
}

// Returns a deleted row like any other; the caller asks isDeleted() to tell.
QVariantList Table::row(qint64 index) const
{
    const QByteArray record = readRecord(index);
    QVariantList values;
    for (int i = 0; i < fields_.size(); ++i)
        values.append(decodeField(fields_[i], record.mid(offsets_[i], storedLength(fields_[i]))));
    return values;
}

bool Table::isDeleted(qint64 index) const
{
    return readRecord(index).at(0) == '*';
}

qint64 Table::locate(const QString &name, const QVariant &value) const
{
    const int field = fieldIndex(name);
    if (field < 0)
        throw Error(ErrorKind::Invalid, QStringLiteral("%1 has no field %2").arg(path_, name));
    // The value goes through the field's own format so that it compares as the rows do: an int
    // becomes the qlonglong that a Numeric field yields, and a long text is cut as it was when
    // stored. A value that does not fit throws, and a null one finds the first blank field.
    const QVariant wanted = decodeField(fields_[field], encodeField(fields_[field], value));
    const int length = storedLength(fields_[field]);
    // Reads the rows one by one from the file, so the cost grows with the table.
    for (qint64 index = 0; index < rowCount_; ++index) {
        const QByteArray record = readRecord(index);
        if (record[0] != '*' && decodeField(fields_[field], record.mid(offsets_[field], length)) == wanted)
            return index;
    }
    return -1;
}

// The check for a writable file comes first, so a table opened for reading gives Invalid before
// the file is touched.
void Table::writeAt(qint64 offset, const QByteArray &bytes)
{
    if (!file_->isWritable())
        throw Error(ErrorKind::Invalid, QStringLiteral("%1: opened for reading only").arg(path_));
    if (!file_->seek(offset) || file_->write(bytes) != bytes.size())
        fail(QStringLiteral("writing"));
}

// The row count last, so that a reader never counts a row not yet written.
void Table::writeCountAndDate()
{
    const QDate today = QDate::currentDate();
    // The seven bytes cover three for the date and four for the count, written at offset 1 so that
    // the count lands at offset 4.
    QByteArray stamp(7, '\0');
    stamp[0] = static_cast<char>(today.year() - 1900);
    stamp[1] = static_cast<char>(today.month());
    stamp[2] = static_cast<char>(today.day());
    qToLittleEndian<quint32>(static_cast<quint32>(rowCount_), stamp.data() + 3);
    writeAt(1, stamp);
    // Hands QFile's buffer to the system, so that another reader of the file sees the change while
    // this table stays open.
    if (!file_->flush())
        fail(QStringLiteral("writing"));
}

// The record is encoded before the file is touched, so a refused value changes neither the file
// nor the count.
void Table::append(const QVariantList &values, Fit fit)
{
    const QByteArray record = encodeRecord(fields_, values, fit, path_);
    // Overwrites the old end mark and puts a new one behind the record. With a 65-byte header,
    // records of 5 bytes and two rows it writes at 75.
    writeAt(headerLength_ + rowCount_ * recordLength_, record + kEndOfFile);
    ++rowCount_;
    writeCountAndDate();
}

void Table::update(qint64 index, const QVariantList &values, Fit fit)
{
    // Called for its checks alone: it throws when the row does not exist or is cut short, and
    // writeAt() would not notice.
    readRecord(index);
    // Replaces the whole record: fields without a value become blank, and the flag byte is written
    // as live, so a deleted row comes back.
    writeAt(headerLength_ + index * recordLength_, encodeRecord(fields_, values, fit, path_));
    writeCountAndDate();
}

// --- TableWriter -----------------------------------------------------------

TableWriter::TableWriter(const QString &path, const QList<FieldDef> &fields) : fields_(fields), file_(path)
{
    // Comes before open(), so a bad layout creates no file.
    checkLayout(fields);
    if (const std::optional<QString> refused = posix::refusedLink(path))
        throw Error(ErrorKind::Failed, *refused);
    if (!file_.open(QIODevice::WriteOnly))
        fail(QStringLiteral("creating"));
    // The count in this header is zero; commit() writes the real one.
    if (file_.write(headerOf(fields)) < 0)
        fail(QStringLiteral("writing"));
}

void TableWriter::fail(const QString &doing) const
{
    throw Error(ErrorKind::Failed, QStringLiteral("%1: %2: %3").arg(file_.fileName(), doing, file_.errorString()));
}

// Rows follow each other straight after the header, so no offset is computed here. A value refused
// under Fit::Strict throws before the write, and the writer can go on with the next row.
void TableWriter::append(const QVariantList &values, Fit fit)
{
    if (file_.write(encodeRecord(fields_, values, fit, file_.fileName())) < 0)
        fail(QStringLiteral("writing"));
    ++rowCount_;
}

void TableWriter::commit()
{
    QByteArray count(4, '\0');
    qToLittleEndian(rowCount_, count.data());
    // The end mark must be written before the seek, while the position is still behind the last
    // row; the count then goes over the zeros at offset 4.
    if (file_.write(QByteArray(1, kEndOfFile)) < 0 || !file_.seek(4) || file_.write(count) < 0)
        fail(QStringLiteral("writing"));
    // QSaveFile puts the new file in place of the old one only here. A writer destroyed without
    // this call leaves the old file as it was.
    if (!file_.commit())
        fail(QStringLiteral("writing"));
    posix::syncFolderOf(file_.fileName());
}

} // namespace qm::dbf
