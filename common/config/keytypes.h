#pragma once

#include <QString>

#include <array>

// The vocabulary of ombrel.ini: which program reads, which kind of section a key
// lives in, and a key with its type, its default and the length each program keeps.
// The keys themselves are declared once, in ombrelkeys.h.
namespace qm::ombrel {

// The programs that read ombrel.ini. Each reads a missing key as its own default.
enum class Reader { Scanner, Adapter, Viewer, Dispatcher, PollHistory, NetServer, ConfigEditor };
inline constexpr int kReaderCount = 7;

// Kinds of section; the numbered ones carry a number in their name ([qor1005]).
enum class Kind { Modules, Groups, Windows, Rts, Ports, Qor, Stuff, Gr, Site, ServPar };

// One value per reader: a common value with overrides for some readers.
template <typename T>
class PerReader {
public:
    constexpr explicit PerReader(T common) { m_values.fill(common); }
    constexpr PerReader with(Reader reader, T value) const
    {
        PerReader copy = *this;
        copy.m_values[static_cast<std::size_t>(reader)] = value;
        return copy;
    }
    constexpr T operator[](Reader reader) const { return m_values[static_cast<std::size_t>(reader)]; }

private:
    std::array<T, kReaderCount> m_values{};
};

// Value types of keys. A `Year` is stored as year − 2000 and read as the full year
// (a stored value of 2000 or more already is the full year). A `Word` is text that
// names one of a few choices ("abs", "TCP"), which every reader tells apart without
// regard to case.
struct Year {};
struct Real {};
struct Word {};

// Defaults are written as the text a reader would see in the file; a few depend on
// where the key is read and are named by these markers.
namespace dflt {
inline constexpr char kDevicePassword[] = "\x01"
                                          "device password"; // the module setting, see ombrel.h
inline constexpr char kKeyName[] = "\x01"
                                   "key name"; // "grs12" for grs<M>
inline constexpr char kSectionName[] = "\x01"
                                       "section name"; // "site3" for [site3]
inline constexpr char kSerialDevice[] = "\x01"
                                        "serial device"; // /dev/ttyS<N−1> for com<N>
} // namespace dflt

// Whole value: no reader cuts it.
inline constexpr int kWhole = -1;

// A key of sections of kind K whose value reads as T (int, QString, Real or Year).
// `alias` is an older spelling that is read when the key itself is missing and is
// never written.
template <Kind K, typename T>
struct Key {
    const char *name;
    PerReader<const char *> defaults;
    PerReader<int> maxChars = PerReader<int>(kWhole);
    const char *alias = nullptr;
};

// Keys named by a stem and a number: run<k>, x<n>, br_<baud>, com<N>, grs<M>.
template <Kind K, typename T>
struct KeyFamily {
    const char *stem;
    PerReader<const char *> defaults;
    PerReader<int> maxChars = PerReader<int>(kWhole);
};

template <Kind K, typename T>
QString keyName(const Key<K, T> &key)
{
    return QString::fromLatin1(key.name);
}

template <Kind K, typename T>
QString keyName(const KeyFamily<K, T> &key, int index)
{
    return QString::fromLatin1(key.stem) + QString::number(index);
}

} // namespace qm::ombrel
