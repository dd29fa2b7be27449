#include "emulators/device/recordcontent.h"

#include "emulators/device/recordlayouts_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qm::emulators {

namespace {

constexpr char kGoodMark = 0x03;

std::optional<FieldKind> kindOf(const QString &text)
{
    static const QHash<QString, FieldKind> kinds{
        {QStringLiteral("end"), FieldKind::End},         {QStringLiteral("end+day"), FieldKind::EndWithDay},
        {QStringLiteral("minutes"), FieldKind::Minutes}, {QStringLiteral("byte"), FieldKind::Byte},
        {QStringLiteral("word"), FieldKind::Word},       {QStringLiteral("int"), FieldKind::Integer},
        {QStringLiteral("float"), FieldKind::Float},     {QStringLiteral("marked"), FieldKind::Marked},
        {QStringLiteral("text"), FieldKind::Text},
    };
    const auto found = kinds.constFind(text);
    return found == kinds.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<RecordDescription> parseLine(const QStringList &words)
{
    static const QRegularExpression familyWord(QStringLiteral("^([a-z]+)([0-9]*)$"));
    const QRegularExpressionMatch family = familyWord.match(words.value(0));
    if (words.size() < 4 || !family.hasMatch() ||
        (words[2] != QLatin1String("big") && words[2] != QLatin1String("little")))
        return std::nullopt;
    RecordDescription description{family.captured(1), family.captured(2).toInt(), words[1],
                                  words[2] == QLatin1String("big"), {}};
    for (const QString &word : words.mid(3)) {
        const std::optional<FieldKind> kind = kindOf(word.section(QLatin1Char(':'), 1));
        if (!kind)
            return std::nullopt;
        description.fields.append({word.section(QLatin1Char(':'), 0, 0), *kind});
    }
    return description;
}

QList<RecordDescription> parseDescriptions(const QString &text)
{
    QList<RecordDescription> descriptions;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<RecordDescription> description =
            parseLine(line.split(QRegularExpression(QStringLiteral("\\s+"))));
        if (!description) {
            std::fprintf(stderr, "recordlayouts.txt: cannot read \"%s\"\n", qPrintable(line));
            std::abort();
        }
        descriptions.append(*description);
    }
    return descriptions;
}

QString familyOf(const DeviceIdentity &device)
{
    switch (device.protocol) {
    case Protocol::Mirelda:
        return device.delvane ? QStringLiteral("delvane") : QStringLiteral("mirelda");
    case Protocol::Tarvenix:
        return QStringLiteral("tarvenix");
    case Protocol::Cosvari:
        return QStringLiteral("cosvari");
    case Protocol::Controller:
        break;
    }
    return {};
}

// Values of a stretch of `hours` at `position`: an hour of gas is about 500 m3 at
// 18 kPa, 5.25 MPa and 4 °C, a little different from record to record.
double valueOf(const QString &name, double hours, int position)
{
    const double volume = 500.0 * hours * (1.0 + 0.02 * (position % 7 - 3));
    if (name == QLatin1String("volume"))
        return volume;
    if (name == QLatin1String("standard"))
        return volume * 1.1;
    if (name == QLatin1String("dp"))
        return 18.0 + 0.25 * (position % 8);
    if (name == QLatin1String("p"))
        return 5.25 + 0.125 * (position % 4);
    if (name == QLatin1String("t"))
        return 4.0 + 0.5 * (position % 10);
    if (name == QLatin1String("density"))
        return 0.6875;
    // An alarm: the pressure (kind 0, number 1) above its upper limit; an
    // intervention: that limit (kind 11, number 1) set anew.
    if (name == QLatin1String("code") || name == QLatin1String("number"))
        return 1;
    if (name == QLatin1String("value"))
        return 7.625;
    if (name == QLatin1String("old"))
        return 7.0;
    if (name == QLatin1String("new"))
        return 7.5;
    return 0;
}

// The byte of a field named "kind": an alarm's parameter kind, an intervention's.
int kindByte(char letter)
{
    return letter == 'u' ? 11 : 0;
}

QByteArray floatBytes(double value, bool bigEndian, bool marked)
{
    auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    if (marked)
        bits = (bits & ~0x03u) | kGoodMark;
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[bigEndian ? 3 - i : i] = static_cast<char>(bits >> (8 * i));
    return bytes;
}

QByteArray integerBytes(long value, int width, bool bigEndian)
{
    QByteArray bytes(width, '\0');
    for (int i = 0; i < width; ++i)
        bytes[bigEndian ? width - 1 - i : i] = static_cast<char>(static_cast<unsigned long>(value) >> (8 * i));
    return bytes;
}

QByteArray endBytes(const Stretch &stretch, bool markDay)
{
    const QTime end = stretch.end.time();
    int hour = end.hour();
    if (markDay && stretch.end.date() > stretch.begin.date())
        hour |= 0x80;
    QByteArray bytes;
    for (const int value : {hour, end.minute(), end.second()})
        bytes.append(static_cast<char>(value));
    return bytes;
}

} // namespace

int RecordField::bytes() const
{
    switch (kind) {
    case FieldKind::End:
    case FieldKind::EndWithDay:
        return 3;
    case FieldKind::Minutes:
    case FieldKind::Byte:
        return 1;
    case FieldKind::Word:
        return 2;
    case FieldKind::Integer:
    case FieldKind::Float:
    case FieldKind::Text:
    case FieldKind::Marked:
        return 4;
    }
    return 0;
}

int RecordDescription::bytes() const
{
    int total = 0;
    for (const RecordField &field : fields)
        total += field.bytes();
    return total;
}

const QList<RecordDescription> &recordDescriptions()
{
    static const QList<RecordDescription> descriptions = parseDescriptions(QString::fromUtf8(kRecordLayoutsText));
    return descriptions;
}

std::optional<RecordDescription> describedRecord(const DeviceIdentity &device, char letter)
{
    const QString family = familyOf(device);
    for (const RecordDescription &description : recordDescriptions()) {
        if (description.family == family && device.firmware >= description.fromFirmware &&
            description.letters.contains(QLatin1Char(letter)))
            return description;
    }
    return std::nullopt;
}

QByteArray generatedContent(const DeviceIdentity &device, char letter, const Stretch &stretch, int position, int size)
{
    const std::optional<RecordDescription> description = describedRecord(device, letter);
    if (!description || description->bytes() != size)
        return {};
    // A device that sends its values low byte first (swap) does so with these too.
    const bool bigEndian = description->bigEndian && device.bigEndian;
    const qint64 seconds = stretch.begin.secsTo(stretch.end);
    const double hours = double(seconds) / 3600.0;
    QByteArray content;
    for (const RecordField &field : description->fields) {
        switch (field.kind) {
        case FieldKind::End:
        case FieldKind::EndWithDay:
            content += endBytes(stretch, field.kind == FieldKind::EndWithDay);
            break;
        case FieldKind::Minutes:
            content += static_cast<char>(std::min<qint64>(seconds / 60, 255));
            break;
        case FieldKind::Byte:
            content += static_cast<char>(
                field.name == QLatin1String("kind") ? kindByte(letter) : int(valueOf(field.name, hours, position)));
            break;
        case FieldKind::Text:
            content += QByteArray(field.bytes(), ' ');
            break;
        case FieldKind::Word:
        case FieldKind::Integer:
            content += integerBytes(std::lround(valueOf(field.name, hours, position)), field.bytes(), bigEndian);
            break;
        case FieldKind::Float:
        case FieldKind::Marked:
            content += floatBytes(valueOf(field.name, hours, position), bigEndian, field.kind == FieldKind::Marked);
            break;
        }
    }
    return content;
}

} // namespace qm::emulators
