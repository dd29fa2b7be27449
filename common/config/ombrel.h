#pragma once

#include "common/config/devicetext.h"
#include "common/config/keytypes.h"
#include "common/config/ombrelkeys.h"
#include "platform/profile/profile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The complex's configuration file ombrel.ini: where each program finds it, typed
// reads with each program's defaults, and writes under the profile layer's lock.
//
//   const ombrel::Ombrel ini = ombrel::Ombrel::forReader(ombrel::Reader::Scanner);
//   const ombrel::Ombrel snap = ini.snapshot();            // many reads, one parse
//   int wait = snap.qor(1005).read(ombrel::qor::wait);     // 4000 when missing
//   QString run = snap.qor(1005).read(ombrel::qor::run, 2);
//
//   ombrel::Batch facts;
//   facts.qor(1005).write(ombrel::qor::nVersPO, 45);
//   facts.qor(1005).writeDeviceText(ombrel::qor::run, 1, nameFromDevice, 16);
//   ini.apply(facts);                                     // one lock, one rename
namespace qm::ombrel {

inline constexpr char kFileName[] = "ombrel.ini";

// Each program's rule for where ombrel.ini is, as an explicit path. The programs'
// current folder is the home folder; a bare name resolves in the configuration
// folder. `arguments` are the configuration program's command-line arguments
// (without the program name); the first one names its file.
QString locate(Reader reader, const QStringList &arguments = {});

// Section names: [modules], [groups], [qor1005], [SERV_PAR] ...
QString sectionName(Kind kind, int number = 0);

// The flow-computer number of a section found by enumeration: any name that
// contains "qor" counts, and its number is read from the fourth character on
// ("qor12" → 12; "qorx" → 0), as the programs that list flow computers do.
std::optional<int> computerNumberOfSection(const QString &section);

// A year as read from a device date key: 2000 or more is the full year, anything
// below is counted from 2000. And the value a writer stores for a full year.
constexpr int fullYear(int stored) { return stored >= 2000 ? stored : stored + 2000; }
constexpr int storedYear(int year) { return year >= 2000 ? year - 2000 : year; }

// A device date as the keys give it; the year is the full year.
struct DeviceDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    bool operator==(const DeviceDate &) const = default;
};

// The text stored for an RTS delay typed into the configuration program: a number
// 0..9 gets a "-" in front ("5" → "-5"); anything else is stored as typed.
QString rtsDelayText(const QString &typed);

// The device password and access code that the scanner uses when a flow computer's
// section has none. "648" unless $QUELMAR_DEVICE_PASSWORD or the setter says
// otherwise. Never logged.
QString devicePasswordDefault();
void setDevicePasswordDefault(const QString &password);

// Turns every line whose trimmed text is "[]" into blanks, so that section
// enumeration no longer stops there. Other lines, values included, stay as they
// are. True when the file is sound afterwards (also when it does not exist).
bool repairEmptySectionHeaders(const QString &path);

namespace detail {

// Reads and value texts behind the typed accessors.
struct KeyRef {
    QString name;
    QString defaultText;
    int maxChars;
    QString alias;
    int index; // the number of a family key, 0 otherwise
};

int readInt(const profile::IniReader &ini, const QString &section, const KeyRef &key);
QString readText(const profile::IniReader &ini, const QString &section, const KeyRef &key);
double readReal(const profile::IniReader &ini, const QString &section, const KeyRef &key);
bool hasKey(const profile::IniReader &ini, const QString &section, const KeyRef &key);
QList<std::pair<QString, QString>> entries(const profile::IniReader &ini, const QString &section);

QString intText(int value);
QString realText(double value);
QString textValue(const QString &text); // quoted when the profile rules would change it

template <Kind K, typename T>
KeyRef ref(const Key<K, T> &key, Reader reader)
{
    return {keyName(key), QString::fromUtf8(key.defaults[reader]), key.maxChars[reader], QString::fromLatin1(key.alias),
            0};
}

template <Kind K, typename T>
KeyRef ref(const KeyFamily<K, T> &key, int index, Reader reader)
{
    return {keyName(key, index), QString::fromUtf8(key.defaults[reader]), key.maxChars[reader], {}, index};
}

template <typename T>
inline constexpr bool kIsText = std::is_same_v<T, QString> || std::is_same_v<T, Word>;

// What a read of a T key gives.
template <typename T>
using ValueOf = std::conditional_t<kIsText<T>, QString, std::conditional_t<std::is_same_v<T, Real>, double, int>>;

// How readers take a value, for telling whether two values mean the same.
enum class Meaning { Text, Word, Number, Year, Real };

template <typename T>
constexpr Meaning meaningOf()
{
    if constexpr (std::is_same_v<T, QString>)
        return Meaning::Text;
    else if constexpr (std::is_same_v<T, Word>)
        return Meaning::Word;
    else if constexpr (std::is_same_v<T, Year>)
        return Meaning::Year;
    else if constexpr (std::is_same_v<T, Real>)
        return Meaning::Real;
    else
        return Meaning::Number;
}

// Whether the section holds the key with a value that every reader reads as
// `value`. A missing key holds nothing; an empty value only an empty one.
bool holds(const profile::IniReader &ini, const QString &section, const KeyRef &key, Meaning meaning,
           const QString &value);
// Whether every reader reads the key as its own default: missing, empty, or a value
// that means each reader's default.
bool readsAsDefault(const profile::IniReader &ini, const QString &section, const KeyRef &key, Meaning meaning,
                    const PerReader<const char *> &defaults);

template <typename T>
ValueOf<T> readAs(const profile::IniReader &ini, const QString &section, const KeyRef &key)
{
    if constexpr (kIsText<T>)
        return readText(ini, section, key);
    else if constexpr (std::is_same_v<T, Real>)
        return readReal(ini, section, key);
    else if constexpr (std::is_same_v<T, Year>)
        return fullYear(readInt(ini, section, key));
    else
        return readInt(ini, section, key);
}

// The caller's own default, as the value text it stands for.
template <typename T>
QString fallbackText(const ValueOf<T> &value)
{
    if constexpr (kIsText<T>)
        return value;
    else if constexpr (std::is_same_v<T, Real>)
        return realText(value);
    else if constexpr (std::is_same_v<T, Year>)
        return intText(storedYear(value));
    else
        return intText(value);
}

template <typename T>
QString valueText(const ValueOf<T> &value)
{
    if constexpr (kIsText<T>)
        return textValue(value);
    else
        return fallbackText<T>(value);
}

} // namespace detail

// Typed reads of one section, with the defaults of the program that reads.
template <Kind K>
class SectionReader {
public:
    SectionReader(std::shared_ptr<const profile::IniReader> ini, QString section, Reader reader)
        : m_ini(std::move(ini)), m_section(std::move(section)), m_reader(reader)
    {
    }

    const QString &name() const { return m_section; }
    bool exists() const { return m_ini->hasSection(m_section); }

    template <typename T>
    detail::ValueOf<T> read(const Key<K, T> &key) const
    {
        return detail::readAs<T>(*m_ini, m_section, detail::ref(key, m_reader));
    }
    // With the caller's own default in place of the reader's (a date of today, say).
    template <typename T>
    detail::ValueOf<T> read(const Key<K, T> &key, const std::type_identity_t<detail::ValueOf<T>> &fallback) const
    {
        return withFallback<T>(detail::ref(key, m_reader), fallback);
    }
    template <typename T>
    detail::ValueOf<T> read(const KeyFamily<K, T> &key, int index) const
    {
        return detail::readAs<T>(*m_ini, m_section, detail::ref(key, index, m_reader));
    }
    template <typename T>
    detail::ValueOf<T> read(const KeyFamily<K, T> &key, int index,
                            const std::type_identity_t<detail::ValueOf<T>> &fallback) const
    {
        return withFallback<T>(detail::ref(key, index, m_reader), fallback);
    }

    // The value as it stands in the file (cut to the reader's length), or the
    // reader's default text: for values shown and written back as typed.
    template <typename T>
    QString readText(const Key<K, T> &key) const
    {
        return detail::readText(*m_ini, m_section, detail::ref(key, m_reader));
    }
    template <typename T>
    QString readText(const Key<K, T> &key, const QString &fallback) const
    {
        return textWithFallback(detail::ref(key, m_reader), fallback);
    }
    template <typename T>
    QString readText(const KeyFamily<K, T> &key, int index) const
    {
        return detail::readText(*m_ini, m_section, detail::ref(key, index, m_reader));
    }
    template <typename T>
    QString readText(const KeyFamily<K, T> &key, int index, const QString &fallback) const
    {
        return textWithFallback(detail::ref(key, index, m_reader), fallback);
    }

    template <typename T>
    bool has(const Key<K, T> &key) const
    {
        return detail::hasKey(*m_ini, m_section, detail::ref(key, m_reader));
    }
    template <typename T>
    bool has(const KeyFamily<K, T> &key, int index) const
    {
        return detail::hasKey(*m_ini, m_section, detail::ref(key, index, m_reader));
    }

    // Whether every reader reads the key as `value` now: the section holds it with a
    // value of the same meaning (the same text; for a number the same number, for a
    // year the same full year, for a word the same word in any case). A missing key
    // holds nothing, since each reader reads its own default.
    template <typename T>
    bool holds(const Key<K, T> &key, const std::type_identity_t<detail::ValueOf<T>> &value) const
    {
        return holdsText(key, detail::fallbackText<T>(value));
    }
    template <typename T>
    bool holds(const KeyFamily<K, T> &key, int index, const std::type_identity_t<detail::ValueOf<T>> &value) const
    {
        return holdsText(key, index, detail::fallbackText<T>(value));
    }
    // The same for a value as typed (SectionWriter::writeText).
    template <typename T>
    bool holdsText(const Key<K, T> &key, const QString &typed) const
    {
        return detail::holds(*m_ini, m_section, detail::ref(key, m_reader), detail::meaningOf<T>(), typed);
    }
    template <typename T>
    bool holdsText(const KeyFamily<K, T> &key, int index, const QString &typed) const
    {
        return detail::holds(*m_ini, m_section, detail::ref(key, index, m_reader), detail::meaningOf<T>(), typed);
    }
    // Whether every reader reads the key as its own default, so that removing it
    // changes nothing that any program reads.
    template <typename T>
    bool readsAsDefault(const KeyFamily<K, T> &key, int index) const
    {
        return detail::readsAsDefault(*m_ini, m_section, detail::ref(key, index, m_reader), detail::meaningOf<T>(),
                                      key.defaults);
    }

    // Every key of the section with its value as it stands, in file order; of keys
    // spelled twice, the first. For a section that moves to another number.
    QList<std::pair<QString, QString>> entries() const { return detail::entries(*m_ini, m_section); }

    // The four keys of a device date, with the reader's defaults; full year.
    DeviceDate read(const qor::DateKeys &keys) const requires(K == Kind::Qor)
    {
        return {read(*keys.year), read(*keys.month), keys.day ? read(*keys.day) : 0, keys.hour ? read(*keys.hour) : 0};
    }
    // The same with the caller's own default for each missing key (today's date, say).
    DeviceDate read(const qor::DateKeys &keys, const DeviceDate &fallback) const requires(K == Kind::Qor)
    {
        return {read(*keys.year, fallback.year), read(*keys.month, fallback.month),
                keys.day ? read(*keys.day, fallback.day) : 0, keys.hour ? read(*keys.hour, fallback.hour) : 0};
    }

private:
    template <typename T>
    detail::ValueOf<T> withFallback(detail::KeyRef key, const detail::ValueOf<T> &fallback) const
    {
        key.defaultText = detail::fallbackText<T>(fallback);
        return detail::readAs<T>(*m_ini, m_section, key);
    }
    QString textWithFallback(detail::KeyRef key, const QString &fallback) const
    {
        key.defaultText = fallback;
        return detail::readText(*m_ini, m_section, key);
    }

    std::shared_ptr<const profile::IniReader> m_ini;
    QString m_section;
    Reader m_reader;
};

class Batch;

// ombrel.ini as one program reads it.
class Ombrel {
public:
    Ombrel(QString path, Reader reader);
    // The file at the program's own location (see locate()).
    static Ombrel forReader(Reader reader, const QStringList &arguments = {});
    // The configuration kept elsewhere than in a file of this computer (a table
    // server): reads go to `source`, which reads afresh as a file does; nothing is
    // written to it. `description` stands for the path in messages.
    static Ombrel elsewhere(QString description, Reader reader, std::shared_ptr<const profile::IniReader> source);

    const QString &path() const { return m_path; }
    Reader reader() const { return m_reader; }
    // The file is there; a configuration kept elsewhere has sections.
    bool exists() const;

    // A fixed view of the file as it is now, for a caller that reads many keys.
    // Reads of the live object see what other programs wrote since.
    Ombrel snapshot() const;
    // The text this object reads (see profile::IniReader::textRead).
    std::shared_ptr<const void> textRead() const { return m_ini->textRead(); }

    SectionReader<Kind::Modules> modules() const { return section<Kind::Modules>(); }
    SectionReader<Kind::Groups> groups() const { return section<Kind::Groups>(); }
    SectionReader<Kind::Windows> windows() const { return section<Kind::Windows>(); }
    SectionReader<Kind::Rts> rts() const { return section<Kind::Rts>(); }
    SectionReader<Kind::Ports> ports() const { return section<Kind::Ports>(); }
    SectionReader<Kind::Qor> qor(int number) const { return section<Kind::Qor>(number); }
    SectionReader<Kind::Stuff> stuff(int number) const { return section<Kind::Stuff>(number); }
    SectionReader<Kind::Gr> gr(int number) const { return section<Kind::Gr>(number); }
    SectionReader<Kind::Site> site(int number) const { return section<Kind::Site>(number); }
    SectionReader<Kind::ServPar> servPar() const { return section<Kind::ServPar>(); }

    // Section names in file order, up to the first empty header.
    QStringList sectionNames() const;
    // Numbers of the flow-computer sections in file order (computerNumberOfSection).
    QList<int> computerNumbers() const;

    // The serial device of a COM number: [ports] com<N>, else /dev/ttyS<N−1>.
    QString serialDevice(int com) const;

    // Writes the batch under the file's lock; false when nothing was written (and
    // always for a configuration kept elsewhere).
    bool apply(const Batch &batch) const;
    // Builds the batch under the file's lock from the file as it is then (`current`
    // is a fixed view with this reader's defaults) and writes it: for changes that
    // keep what other programs wrote since this program read.
    bool update(const std::function<Batch(const Ombrel &current)> &build) const;

private:
    // `source` reads the text as it is now.
    Ombrel(QString path, Reader reader, std::shared_ptr<const profile::IniReader> source, bool inFile);
    // The same configuration read through `ini` (a snapshot of the source).
    Ombrel reading(std::shared_ptr<const profile::IniReader> ini) const;

    template <Kind K>
    SectionReader<K> section(int number = 0) const
    {
        return SectionReader<K>(m_ini, sectionName(K, number), m_reader);
    }

    QString m_path;
    Reader m_reader;
    std::shared_ptr<const profile::IniReader> m_source;
    std::shared_ptr<const profile::IniReader> m_ini; // the source, or a snapshot of it
    bool m_inFile;
};

// Writes to one section, collected in a batch.
template <Kind K>
class SectionWriter {
public:
    SectionWriter(profile::IniBatch &batch, QString section) : m_batch(batch), m_section(std::move(section)) {}

    template <typename T>
    void write(const Key<K, T> &key, const std::type_identity_t<detail::ValueOf<T>> &value)
    {
        put(keyName(key), detail::valueText<T>(value));
    }
    template <typename T>
    void write(const KeyFamily<K, T> &key, int index, const std::type_identity_t<detail::ValueOf<T>> &value)
    {
        put(keyName(key, index), detail::valueText<T>(value));
    }

    // A value as the operator typed it ("911", "0.0010", an unchecked year).
    template <typename T>
    void writeText(const Key<K, T> &key, const QString &typed)
    {
        put(keyName(key), detail::textValue(typed));
    }
    template <typename T>
    void writeText(const KeyFamily<K, T> &key, int index, const QString &typed)
    {
        put(keyName(key, index), detail::textValue(typed));
    }

    // Text that came from a device or the network: control characters are dropped
    // and at most `maxChars` characters are kept.
    void writeDeviceText(const Key<K, QString> &key, const QString &text, int maxChars)
    {
        put(keyName(key), detail::textValue(sanitizeDeviceText(text, maxChars)));
    }
    void writeDeviceText(const KeyFamily<K, QString> &key, int index, const QString &text, int maxChars)
    {
        put(keyName(key, index), detail::textValue(sanitizeDeviceText(text, maxChars)));
    }

    template <typename T>
    void remove(const Key<K, T> &key)
    {
        m_batch.removeKey(m_section, keyName(key));
    }
    template <typename T>
    void remove(const KeyFamily<K, T> &key, int index)
    {
        m_batch.removeKey(m_section, keyName(key, index));
    }
    void removeSection() { m_batch.removeSection(m_section); }

    // Every key of another section as it stands there: the section moves to this
    // one's number and keeps what other programs wrote into it.
    void copyFrom(const SectionReader<K> &source)
    {
        for (const auto &[key, value] : source.entries())
            put(key, detail::textValue(value));
    }

    // The four keys of a device date under their long spellings; the year as year − 2000.
    void write(const qor::DateKeys &keys, const DeviceDate &date) requires(K == Kind::Qor)
    {
        write(*keys.year, date.year);
        write(*keys.month, date.month);
        if (keys.day)
            write(*keys.day, date.day);
        if (keys.hour)
            write(*keys.hour, date.hour);
    }

private:
    void put(const QString &key, const QString &text) { m_batch.writeString(m_section, key, text); }

    profile::IniBatch &m_batch;
    QString m_section;
};

// Changes to ombrel.ini, written together by Ombrel::apply.
class Batch {
public:
    SectionWriter<Kind::Modules> modules() { return section<Kind::Modules>(); }
    SectionWriter<Kind::Groups> groups() { return section<Kind::Groups>(); }
    SectionWriter<Kind::Windows> windows() { return section<Kind::Windows>(); }
    SectionWriter<Kind::Rts> rts() { return section<Kind::Rts>(); }
    SectionWriter<Kind::Ports> ports() { return section<Kind::Ports>(); }
    SectionWriter<Kind::Qor> qor(int number) { return section<Kind::Qor>(number); }
    SectionWriter<Kind::Stuff> stuff(int number) { return section<Kind::Stuff>(number); }
    SectionWriter<Kind::Gr> gr(int number) { return section<Kind::Gr>(number); }
    SectionWriter<Kind::Site> site(int number) { return section<Kind::Site>(number); }
    SectionWriter<Kind::ServPar> servPar() { return section<Kind::ServPar>(); }

    bool isEmpty() const { return m_ops.isEmpty(); }
    const profile::IniBatch &ops() const { return m_ops; }

    // The changes of `later` after those made so far.
    void append(const Batch &later) { m_ops.append(later.m_ops); }

private:
    template <Kind K>
    SectionWriter<K> section(int number = 0)
    {
        return SectionWriter<K>(m_ops, sectionName(K, number));
    }

    profile::IniBatch m_ops;
};

} // namespace qm::ombrel
