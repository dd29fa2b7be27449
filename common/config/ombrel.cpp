/*
 * Reads ombrel.ini as one chosen program sees it and writes changes back in batches. A typed read
 * picks the spelling the file holds, resolves the key's default and passes both to the profile
 * layer. An Ombrel holds two readers: m_source, which it was built on, and m_ini, which reading()
 * swaps for another, such as a snapshot. Writes use neither: they open the file by its path, and
 * are refused when the settings don't come from a file. The device password default is shared by
 * the whole process, behind a mutex.
 */
#include "common/config/ombrel.h"

#include "common/config/location.h"
#include "platform/paths/paths.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace qm::ombrel {

namespace {

// COM1 is the first serial port.
QString defaultSerialDevice(int com) { return QStringLiteral("/dev/ttyS%1").arg(com - 1); }

// The leading decimal number after blanks, as the integer reads of the profile layer
// take it; none, or one beyond an int, gives 0. Every integer read takes its key's
// default through here, so no pattern is matched.
int leadingInt(const QString &text)
{
    // Only a sign and the digits after it reach toInt: "  -5ms" gives -5, while a lone "-" leaves
    // end equal to digits and gives 0.
    const QStringView view(text);
    qsizetype begin = 0;
    while (begin < view.size() && view[begin].isSpace())
        ++begin;
    qsizetype end = begin;
    if (end < view.size() && (view[end] == QLatin1Char('+') || view[end] == QLatin1Char('-')))
        ++end;
    const qsizetype digits = end;
    while (end < view.size() && view[end].isDigit())
        ++end;
    return end > digits ? view.mid(begin, end - begin).toInt() : 0;
}

// The leading floating-point number, "0.001abc" → 0.001; none gives 0.
double leadingReal(const QString &text)
{
    // Compiled once, on the first call. A digit on either side of the point is enough, so "5." and
    // ".5" match but "." doesn't; in "2e" the incomplete exponent is left out and the result is 2.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
}

// The spelling the file holds: the key itself, else its older spelling.
QString presentName(const profile::IniReader &ini, const QString &section, const detail::KeyRef &key)
{
    // When neither spelling is in the file, callers go on with the current one.
    if (!key.alias.isEmpty() && !ini.hasKey(section, key.name) && ini.hasKey(section, key.alias))
        return key.alias;
    return key.name;
}

// Turns a marker from keytypes.h into the text it stands for here; any other default passes
// unchanged. Markers begin with a control byte, so an ordinary default such as "key name" can't be
// taken for one.
QString defaultFor(const QString &section, const detail::KeyRef &key)
{
    if (key.defaultText == QLatin1String(dflt::kDevicePassword))
        return devicePasswordDefault();
    if (key.defaultText == QLatin1String(dflt::kKeyName))
        return key.name;
    if (key.defaultText == QLatin1String(dflt::kSectionName))
        return section;
    if (key.defaultText == QLatin1String(dflt::kSerialDevice))
        return defaultSerialDevice(key.index);
    return key.defaultText;
}

// Guards g_devicePassword, which one thread may set while another resolves a default. Without a
// value there, devicePasswordDefault() goes on to the environment.
std::mutex g_passwordMutex;
std::optional<QString> g_devicePassword;

} // namespace

namespace detail {

int readInt(const profile::IniReader &ini, const QString &section, const KeyRef &key)
{
    // Defaults are kept as text even for integer keys, so markers are resolved first and the
    // number is read from the result.
    return ini.readInt(section, presentName(ini, section, key), leadingInt(defaultFor(section, key)));
}

QString readText(const profile::IniReader &ini, const QString &section, const KeyRef &key)
{
    return ini.readString(section, presentName(ini, section, key), defaultFor(section, key), key.maxChars);
}

double readReal(const profile::IniReader &ini, const QString &section, const KeyRef &key)
{
    // A default takes the same path as a stored value: both arrive as text and are parsed here.
    return leadingReal(readText(ini, section, key));
}

bool hasKey(const profile::IniReader &ini, const QString &section, const KeyRef &key)
{
    return ini.hasKey(section, presentName(ini, section, key));
}

QList<std::pair<QString, QString>> entries(const profile::IniReader &ini, const QString &section)
{
    QList<std::pair<QString, QString>> found;
    QSet<QString> seen;
    for (const QString &key : ini.keys(section)) {
        // Keys that differ only in case count as one; the first spelling that keys() gives is
        // kept.
        if (!seen.contains(key.toLower())) {
            seen.insert(key.toLower());
            found.append({key, ini.readString(section, key)});
        }
    }
    return found;
}

// The value as the file holds it, or nothing for a missing key.
std::optional<QString> heldValue(const profile::IniReader &ini, const QString &section, const KeyRef &key)
{
    const QString name = presentName(ini, section, key);
    if (!ini.hasKey(section, name))
        return std::nullopt;
    // Read whole, whatever key.maxChars says, so that comparisons see all of the stored text.
    return ini.readString(section, name, {}, -1);
}

// An empty value reads as each reader's default, so it means only what another
// empty value means.
bool sameMeaning(Meaning meaning, const QString &held, const QString &value)
{
    // Identical text is equal for every type, two empty values included.
    if (held == value)
        return true;
    if (held.isEmpty() || value.isEmpty())
        return false;
    switch (meaning) {
    case Meaning::Text:
        return false;
    case Meaning::Word:
        return held.compare(value, Qt::CaseInsensitive) == 0;
    case Meaning::Number:
        return profile::leadingInt(held) == profile::leadingInt(value);
    case Meaning::Year:
        // A stored 24 and a stored 2024 name the same year.
        return fullYear(profile::leadingInt(held)) == fullYear(profile::leadingInt(value));
    case Meaning::Real:
        return leadingReal(held) == leadingReal(value);
    }
    return false;
}

bool holds(const profile::IniReader &ini, const QString &section, const KeyRef &key, Meaning meaning,
           const QString &value)
{
    const std::optional<QString> held = heldValue(ini, section, key);
    // A missing key gives false, even when the value equals the key's default.
    return held && sameMeaning(meaning, *held, value);
}

bool readsAsDefault(const profile::IniReader &ini, const QString &section, const KeyRef &key, Meaning meaning,
                    const PerReader<const char *> &defaults)
{
    const std::optional<QString> held = heldValue(ini, section, key);
    if (!held || held->isEmpty())
        return true;
    // The value must match the default of every reader. With defaults 5 for one program and 10 for
    // another, a stored 5 gives false, since the second program would read 10 without the key.
    for (int reader = 0; reader < kReaderCount; ++reader) {
        // A KeyRef carries a single default, so one is rebuilt for each reader before its markers
        // are resolved.
        const KeyRef byReader{key.name, QString::fromUtf8(defaults[Reader(reader)]), key.maxChars, key.alias, key.index};
        if (!sameMeaning(meaning, *held, defaultFor(section, byReader)))
            return false;
    }
    return true;
}

QString intText(int value) { return QString::number(value); }

// Fixed notation with six decimals: 0.001 becomes 0.001000, and anything smaller than half a
// millionth is written as zero.
QString realText(double value) { return QString::number(value, 'f', 6); }

QString textValue(const QString &text)
{
    // The size check keeps a lone quote character, which is both front and back, from counting as
    // a quoted text.
    const bool quoted = text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''))
                        && text.back() == text.front();
    if (quoted || text != text.trimmed())
        return QLatin1Char('"') + text + QLatin1Char('"'); // reads back as it was, not trimmed or unquoted
    return text;
}

} // namespace detail

QString locate(Reader reader, const QStringList &arguments)
{
    // The first argument is taken as the file name, so the list must not begin with the program's
    // own name. Other readers ignore their arguments.
    if (reader == Reader::ConfigEditor && !arguments.isEmpty() && !arguments.first().isEmpty())
        return profile::iniLocation(arguments.first());
    return config::iniFile(QString::fromLatin1(kFileName));
}

// The number matters only to the qor, stuff, gr and site sections: Qor with 1005 gives "qor1005".
QString sectionName(Kind kind, int number)
{
    switch (kind) {
    case Kind::Modules:
        return QStringLiteral("modules");
    case Kind::Groups:
        return QStringLiteral("groups");
    case Kind::Windows:
        return QStringLiteral("windows");
    case Kind::Rts:
        return QStringLiteral("rts");
    case Kind::Ports:
        return QStringLiteral("ports");
    case Kind::Qor:
        return QStringLiteral("qor%1").arg(number);
    case Kind::Stuff:
        return QStringLiteral("stuff%1").arg(number);
    case Kind::Gr:
        return QStringLiteral("gr%1").arg(number);
    case Kind::Site:
        return QStringLiteral("site%1").arg(number);
    case Kind::ServPar:
        return QStringLiteral("SERV_PAR");
    }
    return {};
}

std::optional<int> computerNumberOfSection(const QString &section)
{
    if (!section.contains(QLatin1String("qor")))
        return std::nullopt;
    // "qor1005" gives 1005; a bare "qor" gives 0, not nothing.
    return leadingInt(section.mid(3));
}

QString rtsDelayText(const QString &typed)
{
    static const QRegularExpression digit(QStringLiteral("^\\d+$"));
    const QString text = typed.trimmed();
    // " 7 " becomes "-7"; "10" and "-7" come back exactly as typed, so a second pass changes
    // nothing.
    if (digit.match(text).hasMatch() && text.toInt() <= 9)
        return QLatin1Char('-') + text;
    return typed;
}

QString devicePasswordDefault()
{
    {
        // The string is copied out under the lock, so a concurrent setDevicePasswordDefault()
        // can't change it during the copy. The environment is read after the lock is released.
        std::lock_guard lock(g_passwordMutex);
        if (g_devicePassword)
            return *g_devicePassword;
    }
    const QString fromEnv = qEnvironmentVariable("QUELMAR_DEVICE_PASSWORD");
    return fromEnv.isEmpty() ? QStringLiteral("648") : fromEnv;
}

void setDevicePasswordDefault(const QString &password)
{
    std::lock_guard lock(g_passwordMutex);
    // Takes precedence over the environment from now on; values already read stay as they were.
    g_devicePassword = password;
}

bool repairEmptySectionHeaders(const QString &path)
{
    profile::IniFile ini(path);
    return ini.rewriteLines([](const QString &line) {
        if (line.trimmed() != QLatin1String("[]"))
            return line;
        // Two blanks take the place of the brackets, so the line stays in the file with its length
        // unchanged.
        return QString(line).replace(QLatin1String("[]"), QLatin1String("  "));
    });
}

// The path is copied, not moved: the order in which arguments are evaluated isn't fixed, and a
// moved-from path could reach the IniFile.
Ombrel::Ombrel(QString path, Reader reader)
    : Ombrel(path, reader, std::make_shared<const profile::IniFile>(path), true)
{
}

// m_ini is set from the member because the parameter has been moved from by then; this needs
// m_source declared before m_ini.
Ombrel::Ombrel(QString path, Reader reader, std::shared_ptr<const profile::IniReader> source, bool inFile)
    : m_path(std::move(path)), m_reader(reader), m_source(std::move(source)), m_ini(m_source), m_inFile(inFile)
{
}

Ombrel Ombrel::reading(std::shared_ptr<const profile::IniReader> ini) const
{
    // Path, reader and m_inFile carry over, so the copy still writes to the same file.
    Ombrel copy = *this;
    copy.m_ini = std::move(ini);
    return copy;
}

Ombrel Ombrel::forReader(Reader reader, const QStringList &arguments)
{
    return Ombrel(locate(reader, arguments), reader);
}

Ombrel Ombrel::elsewhere(QString description, Reader reader, std::shared_ptr<const profile::IniReader> source)
{
    // The description stands in the path's place, and the false makes apply() and update() refuse
    // to write.
    return Ombrel(std::move(description), reader, std::move(source), false);
}

// Settings from elsewhere have no file to look for, so a single section is enough to count as
// existing.
bool Ombrel::exists() const { return m_inFile ? QFileInfo::exists(m_path) : !m_ini->sectionNames().isEmpty(); }

Ombrel Ombrel::snapshot() const
{
    // Taken from m_source, not m_ini, so a snapshot of a snapshot starts again from the original
    // reader.
    return reading(std::make_shared<profile::IniSnapshot>(m_source->snapshot()));
}

QStringList Ombrel::sectionNames() const { return m_ini->sectionNames(); }

QList<int> Ombrel::computerNumbers() const
{
    QList<int> numbers;
    for (const QString &name : sectionNames()) {
        if (const auto number = computerNumberOfSection(name))
            numbers.append(*number);
    }
    return numbers;
}

QString Ombrel::serialDevice(int com) const
{
    // For com 3 the fallback is /dev/ttyS2.
    const QString device = ports().read(ports::com, com);
    return device.isEmpty() ? defaultSerialDevice(com) : device; // an empty entry too
}

bool Ombrel::apply(const Batch &batch) const
{
    if (!m_inFile)
        return false;
    // Writing needs an IniFile of its own, since m_source is const. An Ombrel made by snapshot()
    // goes on reading its old contents afterwards.
    profile::IniFile file(m_path);
    return file.apply(batch.ops());
}

bool Ombrel::update(const std::function<Batch(const Ombrel &current)> &build) const
{
    if (!m_inFile)
        return false;
    profile::IniFile file(m_path);
    // The batch is built from the contents the profile layer hands over at this moment, not from
    // what this object read earlier. build should therefore decide from its argument, as values
    // read before the call may be out of date.
    return file.update([this, &build](const profile::IniSnapshot &current) {
        return build(reading(std::make_shared<profile::IniSnapshot>(current))).ops();
    });
}

} // namespace qm::ombrel
