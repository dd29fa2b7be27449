#pragma once

#include "platform/profile/profile.h"

#include <QString>

#include <memory>
#include <type_traits>

// The viewer's settings file Tarvenix.ini, read by the viewer, the database adapter
// and the dispatcher and written by the configurator of the viewer's settings.
//
//   const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Adapter);
//   QString tables = ini.read(tarvenix::files::Base_Path);   // <home>/dispatch/tables
//   int rows = ini.read(tarvenix::view::nakopl);             // 20 when missing
namespace qm::tarvenix {

inline constexpr char kFileName[] = "Tarvenix.ini";

// The programs that use the file. Every one finds it by the complex's one rule
// (config::iniFile).
enum class Reader { Viewer, Adapter, Dispatcher, Configurator };

QString locate();

// A folder: read as the folder under the home folder that its text maps to
// ("c:\dispatch\tables", "dispatch/tables"), and written as the workspace names it
// (paths::workspacePath), so that a workspace moved or copied to another seat still
// finds its folders.
struct Folder {};

template <typename T>
struct Key {
    const char *section;
    const char *name;
    const char *defaultValue;
    int maxChars = -1;
};

// A key whose default the reading window supplies (its own size, the period shown).
template <typename T>
struct KeyWithoutDefault {
    const char *section;
    const char *name;
};

// Keys named by a stem and a number: preds1 .. preds6.
template <typename T>
struct KeyFamily {
    const char *section;
    const char *stem;
    const char *defaultValue;
};

namespace files {
inline constexpr Key<Folder> Base_Path{"Files", "Base_Path", "c:\\dispatch\\tables"};
inline constexpr Key<Folder> Base_Rez{"Files", "Base_Rez", "c:\\dispatch\\tablRez"};
inline constexpr Key<Folder> tembrinlib{"Files", "tembrinlib", "c:\\dispatch\\tembrinlib"};
inline constexpr Key<Folder> Arch_Path{"Files", "Arch_Path", "c:\\dispatch\\arc"};
inline constexpr Key<Folder> Dbf_Path{"Files", "Dbf_Path", "c:\\dispatch\\tabDbf"};
inline constexpr Key<int> Reserv{"Files", "Reserv", "0"};
inline constexpr Key<int> DBF{"Files", "DBF", "0"};
// Password of the live tables and of the month archives. Never logged.
inline constexpr Key<QString> TablePassword{"Files", "TablePassword", "_kQ_"};
// The PostgreSQL server that holds the tables in place of files, as a libpq
// connection string without the password ("host=db1 dbname=quelmar user=seat2");
// empty: the tables are files. The role's password is TablePassword.
inline constexpr Key<QString> TableServer{"Files", "TableServer", ""};
// How long the viewer waits for the archiver before it kills it.
inline constexpr Key<int> ArchiverWait{"Files", "ArchiverWait", "600"}; // s
} // namespace files

namespace firma {
inline constexpr Key<QString> Name_F{"Firma", "Name_F", "Потребитель"};
} // namespace firma

namespace view {
inline constexpr Key<int> DayReport{"view", "DayReport", "5"};
inline constexpr Key<int> Control_Rasx{"view", "Control_Rasx", "0"};
inline constexpr Key<int> panCS{"view", "panCS", "0"};
inline constexpr Key<QString> Mode{"view", "Mode", "Tembrin"}; // "Workstation": a client workstation
inline constexpr Key<int> TembrinFiles{"view", "TembrinFiles", "0"};
inline constexpr Key<int> Koeff{"view", "Koeff", "0"};
inline constexpr Key<int> AvVm{"view", "AvVm", "0"};
inline constexpr Key<int> Av1{"view", "Av1", "0"};
inline constexpr Key<int> Tsg{"view", "Tsg", "0"};
inline constexpr Key<int> SutAv{"view", "SutAv", "0"};
inline constexpr Key<int> TextFile{"view", "TextFile", "0"};
inline constexpr Key<int> m3{"view", "m3", "0"};
inline constexpr Key<int> NetWork{"view", "NetWork", "0"};
inline constexpr Key<QString> Control_Avar{"view", "Control_Avar", "", 255}; // alarm codes: 128,133,161
inline constexpr Key<QString> DBF_Types{"view", "DBF_Types", ""};            // letters of "cshrdauMHDAUQ"
inline constexpr Key<int> Send_Avar{"view", "Send_Avar", "0"};
inline constexpr Key<int> nakopl{"view", "nakopl", "20"};
inline constexpr Key<int> Cykl{"view", "Cykl", "3600"};
inline constexpr Key<int> Max_Period{"view", "Max_Period", "60"};
inline constexpr Key<QString> Zapr{"view", "Zapr", "", 291}; // request menu items: 1,5 12
inline constexpr Key<int> iCS{"view", "iCS", "0"};
inline constexpr Key<int> DosCod{"view", "DosCod", "0"};
inline constexpr Key<int> Refresh{"view", "Refresh", "0"}; // s
inline constexpr Key<int> Short{"view", "Short", "0"};
inline constexpr Key<int> FontSize{"view", "FontSize", "10"};
inline constexpr Key<QString> Font{"view", "Font", "MS Sans Serif"};
inline constexpr Key<int> FontColor{"view", "FontColor", "16777215"}; // 0xFFFFFF
inline constexpr Key<int> FontStyle{"view", "FontStyle", "1"};        // bold
inline constexpr Key<int> FontStyle1{"view", "FontStyle1", "0"};      // italic
inline constexpr Key<int> WindColor{"view", "WindColor", "8421376"};  // 0x808000
inline constexpr Key<int> Diapazon{"view", "Diapazon", "0"};
inline constexpr Key<int> SummSutki{"view", "SummSutki", "1"};
inline constexpr Key<int> SummOper{"view", "SummOper", "0"};
inline constexpr Key<int> nStrok{"view", "nStrok", "15"};       // 60 + nStrok lines a page
inline constexpr Key<QString> TopMarg{"view", "TopMarg", "10"}; // mm, as typed
inline constexpr Key<QString> BotMarg{"view", "BotMarg", "10"};
inline constexpr KeyWithoutDefault<int> Hour1{"view", "Hour1"}; // defaults: the period shown
inline constexpr KeyWithoutDefault<int> Min1{"view", "Min1"};
inline constexpr KeyWithoutDefault<int> Hour2{"view", "Hour2"};
inline constexpr KeyWithoutDefault<int> Min2{"view", "Min2"};
inline constexpr KeyWithoutDefault<int> OperMH{"view", "OperMH"}; // defaults: the window's design
inline constexpr KeyWithoutDefault<int> OperMW{"view", "OperMW"};
inline constexpr KeyWithoutDefault<int> OperML{"view", "OperML"};
inline constexpr KeyWithoutDefault<int> FontSizeM{"view", "FontSizeM"}; // defaults: the main list's font
inline constexpr KeyWithoutDefault<QString> FontM{"view", "FontM"};
inline constexpr Key<int> FontStyleM{"view", "FontStyleM", "1"};
inline constexpr Key<int> FontStyle1M{"view", "FontStyle1M", "0"};
} // namespace view

// Column and graph captions of the user's own, used when [view] iCS is 1.
namespace colnames {
inline constexpr Key<QString> rasx{"ColNames", "rasx", ""};
inline constexpr Key<QString> perepad{"ColNames", "perepad", "Перепад"};
inline constexpr Key<QString> davl{"ColNames", "davl", "Давление"};
inline constexpr Key<QString> temper{"ColNames", "temper", "Температура"};
} // namespace colnames

namespace grafnames {
inline constexpr Key<QString> rasx{"GrafNames", "rasx", ""};
inline constexpr Key<QString> perepad{"GrafNames", "perepad", "Перепад"};
inline constexpr Key<QString> davl{"GrafNames", "davl", "Давление"};
inline constexpr Key<QString> temper{"GrafNames", "temper", "Температура"};
} // namespace grafnames

// Texts of the gas passports and certificates, as the operator last entered them.
namespace pasport {
inline constexpr Key<QString> trans{"pasport", "trans", ""};
inline constexpr Key<QString> lpu{"pasport", "lpu", ""};
inline constexpr Key<QString> name{"pasport", "name", ""};
inline constexpr Key<QString> place{"pasport", "place", ""};
inline constexpr Key<QString> file{"pasport", "file", ""};
inline constexpr Key<QString> fam{"pasport", "fam", ""};
} // namespace pasport

namespace pasportD {
inline constexpr KeyFamily<QString> preds{"pasportD", "preds", ""}; // preds1 .. preds6
} // namespace pasportD

namespace sertif {
inline constexpr Key<QString> pered{"sertif", "pered", ""};
inline constexpr Key<QString> prin{"sertif", "prin", ""};
inline constexpr Key<QString> kerivn1{"sertif", "kerivn1", ""};
inline constexpr Key<QString> kerivn2{"sertif", "kerivn2", ""};
inline constexpr Key<QString> fam1{"sertif", "fam1", ""};
inline constexpr Key<QString> fam2{"sertif", "fam2", ""};
} // namespace sertif

namespace sertifD {
inline constexpr KeyFamily<QString> preds{"SertifD", "preds", ""}; // preds1, preds2
inline constexpr Key<QString> Transgaz{"SertifD", "Transgaz", ""};
inline constexpr Key<QString> UMG{"SertifD", "UMG", ""};
inline constexpr Key<QString> LPU{"SertifD", "LPU", ""};
} // namespace sertifD

namespace detail {

template <typename T>
using ValueOf = std::conditional_t<std::is_same_v<T, int>, int, QString>;

struct KeyRef {
    QString section;
    QString name;
    QString defaultValue;
    int maxChars;
};

template <typename T>
KeyRef ref(const Key<T> &key)
{
    return {QString::fromLatin1(key.section), QString::fromLatin1(key.name), QString::fromUtf8(key.defaultValue),
            key.maxChars};
}

template <typename T>
KeyRef ref(const KeyWithoutDefault<T> &key, const QString &fallback)
{
    return {QString::fromLatin1(key.section), QString::fromLatin1(key.name), fallback, -1};
}

template <typename T>
KeyRef ref(const KeyFamily<T> &key, int index)
{
    return {QString::fromLatin1(key.section), QString::fromLatin1(key.stem) + QString::number(index),
            QString::fromUtf8(key.defaultValue), -1};
}

int readInt(const profile::IniReader &ini, const KeyRef &key);
QString readText(const profile::IniReader &ini, const KeyRef &key);
QString readFolder(const profile::IniReader &ini, const KeyRef &key);
QString folderValue(const QString &folder);

template <typename T>
ValueOf<T> readAs(const profile::IniReader &ini, const KeyRef &key)
{
    if constexpr (std::is_same_v<T, int>)
        return readInt(ini, key);
    else if constexpr (std::is_same_v<T, Folder>)
        return readFolder(ini, key);
    else
        return readText(ini, key);
}

template <typename T>
QString text(const ValueOf<T> &value)
{
    if constexpr (std::is_same_v<T, int>)
        return QString::number(value);
    else if constexpr (std::is_same_v<T, Folder>)
        return folderValue(value);
    else
        return value;
}

} // namespace detail

// Changes to Tarvenix.ini, written together by Tarvenix::apply.
class Batch {
public:
    template <typename T>
    void write(const Key<T> &key, const std::type_identity_t<detail::ValueOf<T>> &value)
    {
        put(detail::ref(key), detail::text<T>(value));
    }
    template <typename T>
    void write(const KeyWithoutDefault<T> &key, const std::type_identity_t<detail::ValueOf<T>> &value)
    {
        put(detail::ref(key, {}), detail::text<T>(value));
    }
    template <typename T>
    void write(const KeyFamily<T> &key, int index, const std::type_identity_t<detail::ValueOf<T>> &value)
    {
        put(detail::ref(key, index), detail::text<T>(value));
    }
    // A value as the operator typed it (a margin "10,5").
    template <typename T>
    void writeText(const Key<T> &key, const QString &typed)
    {
        static_assert(!std::is_same_v<T, Folder>, "a folder is written by write(), as the workspace names it");
        put(detail::ref(key), typed);
    }

    const profile::IniBatch &ops() const { return m_ops; }

private:
    void put(const detail::KeyRef &key, const QString &value);

    profile::IniBatch m_ops;
};

class Tarvenix {
public:
    explicit Tarvenix(QString path);
    static Tarvenix forReader(Reader reader);

    const QString &path() const { return m_path; }
    bool exists() const;
    // A fixed view of the file as it is now, for a caller that reads many keys.
    Tarvenix snapshot() const;

    // Integers as numbers, texts as they stand, folders mapped under the home folder.
    template <typename T>
    detail::ValueOf<T> read(const Key<T> &key) const
    {
        return detail::readAs<T>(*m_ini, detail::ref(key));
    }
    template <typename T>
    detail::ValueOf<T> read(const KeyWithoutDefault<T> &key,
                            const std::type_identity_t<detail::ValueOf<T>> &fallback) const
    {
        return detail::readAs<T>(*m_ini, detail::ref(key, detail::text<T>(fallback)));
    }
    template <typename T>
    detail::ValueOf<T> read(const KeyFamily<T> &key, int index) const
    {
        return detail::readAs<T>(*m_ini, detail::ref(key, index));
    }
    // The value as it stands in the file, or the default text ("c:\dispatch\tables").
    template <typename T>
    QString readText(const Key<T> &key) const
    {
        return detail::readText(*m_ini, detail::ref(key));
    }
    template <typename T>
    bool has(const Key<T> &key) const
    {
        return m_ini->hasKey(QString::fromLatin1(key.section), QString::fromLatin1(key.name));
    }

    bool apply(const Batch &batch) const;

private:
    Tarvenix(QString path, std::shared_ptr<const profile::IniReader> ini);

    QString m_path;
    std::shared_ptr<const profile::IniReader> m_ini;
};

// A folder as the settings dialogs show it: the text the file holds, and for a
// missing key the folder its default stands for under the home folder.
inline QString folderText(const Tarvenix &ini, const Key<Folder> &key)
{
    return ini.has(key) ? ini.readText(key) : ini.read(key);
}

} // namespace qm::tarvenix
