/*
 * Fills AdapterSettings from the three ini files and turns their text values into flags, code
 * lists and a language. readSettings() builds the whole object at start, while
 * rereadChangedSettings() runs only readWatchSettings() on the existing one. That shared step
 * therefore has to cope with both a fresh object and one already in use, which matters for the
 * legacy folder.
 */
#include "adapter/core/settings.h"

#include "adapter/declarations/log.h"
#include "common/tableoptions.h"
#include "platform/profile/profile.h"

#include <QDir>

namespace qm::adapter {

namespace {

constexpr int kDigitsPerAlarmCode = 3;
constexpr char kWinIni[] = "win.ini";

// Only the value 1 switches a feature on; 2 or -1 counts as off.
bool isOn(const tarvenix::Tarvenix &ini, const tarvenix::Key<int> &key)
{
    return ini.read(key) == 1;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(' ');
}

// Rejects signs and digits of other scripts, so "-5" is no number here.
bool isDecimal(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A folder that a setting switches on must exist; false (logged) when it cannot be made.
bool ensureFolder(const QString &folder, const char *feature)
{
    // mkpath() also succeeds when the folder already exists.
    if (QDir().mkpath(folder))
        return true;
    qCWarning(lcAdapter).noquote()
        << QStringLiteral("cannot create the folder %1; %2 stay off").arg(folder, QLatin1StringView(feature));
    return false;
}

void readLegacyFiles(AdapterSettings &settings, const tarvenix::Tarvenix &ini)
{
    settings.TembrinFiles = isOn(ini, tarvenix::view::TembrinFiles);
    if (!settings.TembrinFiles) {
        // Forgetting the folder makes the next switch-on read its path from the file again.
        settings.tembrinlib.clear();
        return;
    }
    // A folder already held is kept, so a path changed in the file takes effect only after a
    // notice with the feature off and another with it on.
    if (!settings.tembrinlib.isEmpty())
        return;
    const QString folder = ini.read(tarvenix::files::tembrinlib);
    // On failure the folder stays empty, so the next settings notice with the key still on tries
    // again.
    if (ensureFolder(folder, "the legacy files"))
        settings.tembrinlib = folder;
    else
        settings.TembrinFiles = false;
}

void readFoxProTwins(AdapterSettings &settings, const tarvenix::Tarvenix &ini)
{
    settings.DBF = isOn(ini, tarvenix::files::DBF);
    if (!settings.DBF)
        return;
    const QString folder = ini.read(tarvenix::files::Dbf_Path);
    if (!ensureFolder(folder, "the FoxPro copies")) {
        settings.DBF = false;
        return;
    }
    // Set only after the folder is known to exist; the early returns leave the path empty and the
    // type flags false, as they are in a fresh object.
    settings.Dbf_Path = folder;
    settings.DBF_Types = parseDbfTypes(ini.read(tarvenix::view::DBF_Types));
}

// The keys that a settings notice re-reads.
void readWatchSettings(AdapterSettings &settings, const tarvenix::Tarvenix &ini)
{
    readLegacyFiles(settings, ini);
    settings.Control_Rasx = ini.read(tarvenix::view::Control_Rasx);
    settings.watchedAlarmCodes = parseWatchedAlarmCodes(ini.read(tarvenix::view::Control_Avar));
    settings.Send_Avar = isOn(ini, tarvenix::view::Send_Avar);
    settings.nakopl = ini.read(tarvenix::view::nakopl);
}

} // namespace

bool AdapterSettings::dbfTwin(char letter) const
{
    // The comparison is case-sensitive: 'h' is flag 2 and 'H' is flag 8. The count leaves out the
    // terminating null, so '\0' finds no flag.
    for (int i = 0; i < kDbfKindCount; ++i) {
        if (kDbfKindLetters[i] == letter)
            return DBF_Types[std::size_t(i)];
    }
    return false;
}

SettingsFiles SettingsFiles::locate()
{
    return {tarvenix::Tarvenix::forReader(tarvenix::Reader::Adapter),
            ombrel::Ombrel::forReader(ombrel::Reader::Adapter), profile::iniLocation(QString::fromLatin1(kWinIni))};
}

AdapterSettings readSettings(const SettingsFiles &files, const QLocale &locale)
{
    AdapterSettings settings;
    settings.language = adapterLanguage(profile::IniFile(files.winIni), locale);

    const tarvenix::Tarvenix ini = files.tarvenix.snapshot();
    readWatchSettings(settings, ini);
    readFoxProTwins(settings, ini);
    settings.Base_Path = ini.read(tarvenix::files::Base_Path);
    settings.Base_Rez = ini.read(tarvenix::files::Base_Rez);
    settings.NetWork = isOn(ini, tarvenix::view::NetWork);
    settings.Cykl = ini.read(tarvenix::view::Cykl);
    settings.Reserv = isOn(ini, tarvenix::files::Reserv);
    settings.tables = tableOptions(ini);

    const ombrel::Ombrel complex = files.ombrel.snapshot();
    settings.log = complex.groups().read(ombrel::groups::log) == 1;
    settings.status = complex.groups().read(ombrel::groups::status) == 1;
    return settings;
}

void rereadChangedSettings(AdapterSettings &settings, const tarvenix::Tarvenix &file)
{
    // Changes the object in place, so whoever holds a reference to it sees the new values at the
    // next read.
    readWatchSettings(settings, file.snapshot());
}

QList<std::uint8_t> parseWatchedAlarmCodes(const QString &text)
{
    QList<std::uint8_t> codes;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        // Digits past the third are dropped, not rejected: "1234" is read as 123.
        const QStringView item = QStringView(text).mid(start, std::min<qsizetype>(end - start, kDigitsPerAlarmCode));
        // Steps over one separator, so "5, 7" yields an empty item between the comma and the
        // blank, which is skipped below.
        start = end + 1;
        if (item.isEmpty())
            continue;
        if (!isDecimal(item)) {
            qCWarning(lcAdapter).noquote() << QStringLiteral("Control_Avar: \"%1\" is not an alarm code").arg(item);
            continue;
        }
        // Tested only once another valid item turns up, so trailing separators or bad items after
        // the twentieth code do not cause this warning. Duplicates take up room too.
        if (codes.size() == kMaxWatchedAlarmCodes) {
            qCWarning(lcAdapter).noquote()
                << QStringLiteral("Control_Avar: only the first %1 alarm codes are watched").arg(kMaxWatchedAlarmCodes);
            break;
        }
        // Three decimal digits cannot overflow toInt(), but they can exceed a byte: 300 is kept as
        // 44.
        codes.append(std::uint8_t(item.toInt() & 0xFF));
    }
    return codes;
}

std::array<bool, kDbfKindCount> parseDbfTypes(const QString &text)
{
    std::array<bool, kDbfKindCount> flags{};
    // Order and repeats in the text do not matter: "Hc" and "cHc" both set flags 0 and 8.
    for (int i = 0; i < kDbfKindCount; ++i)
        flags[std::size_t(i)] = text.contains(QLatin1Char(kDbfKindLetters[i]));
    return flags;
}

UiLanguage adapterLanguage(const profile::IniReader &winIni, const QLocale &locale)
{
    const QString section = QStringLiteral("Intl");
    const QString key = QStringLiteral("sLanguage");
    // The locale counts only when the key is missing; a key with another spelling, such as "Ukr",
    // gives Russian even under a Ukrainian locale.
    if (!winIni.hasKey(section, key))
        return locale.language() == QLocale::Ukrainian ? UiLanguage::Ukrainian : UiLanguage::Russian;
    const QString value = winIni.readString(section, key);
    return value == QLatin1String("ukr") || value == QLatin1String("UKR") ? UiLanguage::Ukrainian : UiLanguage::Russian;
}

} // namespace qm::adapter
