#pragma once

#include "common/config/ombrel.h"
#include "common/config/tarvenix.h"
#include "common/language.h"
#include "platform/tables/database.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>

// The adapter's settings, read at start from Tarvenix.ini, ombrel.ini and win.ini
// and held for every part of the program; a settings notice re-reads five of them.
namespace qm::adapter {

// The letters of the kinds that may get FoxPro twins, in the order of their flags.
inline constexpr char kDbfKindLetters[] = "cshrdauMHDAUQ";
inline constexpr int kDbfKindCount = sizeof(kDbfKindLetters) - 1;

// The watched alarm list has room for this many codes.
inline constexpr int kMaxWatchedAlarmCodes = 20;

struct AdapterSettings {
    // win.ini [Intl] sLanguage: Russian or Ukrainian texts.
    UiLanguage language = UiLanguage::Russian;

    // Legacy files for the older dispatch program; the folder is held only while on.
    bool TembrinFiles = false;
    QString tembrinlib;

    // FoxPro twins, their folder (empty while off) and the kinds that get them.
    bool DBF = false;
    QString Dbf_Path;
    std::array<bool, kDbfKindCount> DBF_Types{};

    // Row limit of the flow-bound history; the flow check is on when not 0.
    int Control_Rasx = 0;
    // Alarm codes whose storing raises the alarm alert (low byte of each item).
    QList<std::uint8_t> watchedAlarmCodes;
    bool Send_Avar = false;

    QString Base_Path; // the live tables
    QString Base_Rez;  // their reserve copies
    bool Reserv = false;
    bool NetWork = false;

    int nakopl = 20; // rows per pipe in the rolling history
    int Cykl = 3600; // rows per pipe in the cycle table

    // How the tables open: the known password of the protected tables (never
    // logged) and the table server, if any.
    tables::Options tables;
    QString tablePassword() const { return tables.passwords.value(0); }

    // ombrel.ini [groups]: raw log of network packets, chromatograph status list.
    bool log = false;
    bool status = false;

    bool flowCheckOn() const { return Control_Rasx != 0; }
    // Whether a kind letter gets a FoxPro twin (false for letters outside the list).
    bool dbfTwin(char letter) const;
};

// The three files the settings come from.
struct SettingsFiles {
    tarvenix::Tarvenix tarvenix;
    ombrel::Ombrel ombrel;
    QString winIni;

    // Where the adapter finds them: Tarvenix.ini and ombrel.ini by the complex's one
    // rule (common/config/location.h); win.ini by its bare name.
    static SettingsFiles locate();
};

// Reads every setting; `locale` decides the language when win.ini names none.
// Folders that the settings switch on are created; a folder that cannot be
// created switches its feature off (logged).
AdapterSettings readSettings(const SettingsFiles &files, const QLocale &locale = QLocale::system());

// On the settings notice: re-reads [view] TembrinFiles (and the legacy folder when
// it is newly switched on), Control_Rasx, Control_Avar, Send_Avar and nakopl. Every
// other setting keeps its value until the adapter starts again.
void rereadChangedSettings(AdapterSettings &settings, const tarvenix::Tarvenix &file);

// [view] Control_Avar: items separated by "," or blanks, each read from its first
// three characters; the low byte of each number is kept, at most 20 codes. Items
// that are empty or not a number are skipped.
QList<std::uint8_t> parseWatchedAlarmCodes(const QString &text);

// [view] DBF_Types: the flag of each kind letter that occurs; other characters are ignored.
std::array<bool, kDbfKindCount> parseDbfTypes(const QString &text);

// win.ini [Intl] sLanguage: "ukr" or "UKR" is Ukrainian, any other value Russian;
// without the key, Ukrainian when the locale's language is Ukrainian, else Russian.
UiLanguage adapterLanguage(const profile::IniReader &winIni, const QLocale &locale);

} // namespace qm::adapter
