#pragma once

#include "common/config/tarvenix.h"
#include "configurator/texts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The viewer's settings as the configurator edits them: read from Tarvenix.ini,
// checked, written in one go, and announced to the viewer and the adapter.
namespace qm::configurator {

using AlarmBoxes = std::array<bool, kAlarmBoxes.size()>;
using KindBoxes = std::array<bool, kKindBoxes.size()>;

// [view] Control_Avar: alarm codes separated by "," or a blank ("128 130,161").
// Each item counts with its first three characters; an item that would begin at
// the text's last character is not read. An item that is not a decimal number is
// skipped and kept in badItems, so that the rest of the list still counts.
struct AlarmCodes {
    AlarmBoxes ticked{};
    QStringList badItems;
};
AlarmCodes parseControlAvar(const QString &text);
// The codes of the ticked boxes in list order, joined by ",".
QString controlAvarText(const AlarmBoxes &ticked);

// [view] DBF_Types: a box is ticked when its letter occurs; other characters are ignored.
KindBoxes parseDbfTypes(const QString &letters);
// The letters of the ticked boxes in the order "cshrdauMHDAUQ".
QString dbfTypesText(const KindBoxes &ticked);

// The day of the monthly report as typed: decimal digits with blanks around them;
// a day above 31 is 31. Nothing when the text is not such a number.
std::optional<int> reportDay(const QString &typed);

// What the form shows and edits. Folders are the text of the file (a missing key
// gives its default folder under the home folder); switches are ticked when their
// key reads exactly 1.
struct Settings {
    QString Base_Path;
    QString Base_Rez;
    QString tembrinlib;
    QString Arch_Path;
    QString Dbf_Path;
    QString Name_F;
    QString DayReport; // as typed
    // Read always; written only when set, i.e. when the operator changed it.
    std::optional<int> Control_Rasx;
    bool panCS = false;       // the Cosvari report options are shown
    bool workstation = false; // [view] Mode is "Workstation"
    bool TembrinFiles = false;
    bool Reserv = false;
    bool DBF = false;
    bool Koeff = false;
    bool AvVm = false;
    bool Av1 = false;
    bool Tsg = false;
    bool SutAv = false;
    bool TextFile = false;
    bool m3 = false;
    bool NetWork = false;
    QString Control_Avar;
    QString DBF_Types;
};

// The file the configurator edits: Tarvenix.ini in the home folder.
tarvenix::Tarvenix settingsFile();

// A client workstation writes no legacy files: TembrinFiles reads as off there.
Settings readSettings(const tarvenix::Tarvenix &ini);

enum class SaveResult {
    Saved,
    BadDay,    // DayReport is not a day number; nothing was written
    NotWritten // the file refused the values or could not be written; nothing was written
};

// Checks every value first and then writes all keys under one lock, so that a
// refused value leaves the file as it was.
SaveResult writeSettings(const tarvenix::Tarvenix &ini, const Settings &settings);

// WM_SETTINGS_CHANGED, sent to the viewer (class TTarvenix, whatever its caption)
// and then to the adapter ("KALMET"); a program that is not running is skipped.
void notifySettingsChanged();

} // namespace qm::configurator
