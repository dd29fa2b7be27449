#pragma once

#include "common/config/tarvenix.h"
#include "common/language.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The viewer's settings from Tarvenix.ini as it applies them: read at start in the
// order the main window has always read them, re-read in part when the configurator
// says they changed, and the list's font and the three check marks written back on
// close.
//
//   const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer);
//   ViewerFolders folders;
//   const ViewerSettings settings = readStartSettings(ini, folders);
namespace qm::viewer {

// The style of the list's font: FontStyle × 10 + FontStyle1.
struct ListFontStyle {
    bool bold = false;
    bool italic = false;

    bool operator==(const ListFontStyle &) const = default;
};

// The font and colours of the list of values in the right pane.
struct ListFont {
    int size = 10;
    QString family;
    QColor color;
    // Nothing when the ini's sum is none of 0, 1, 10, 11: the list keeps its own.
    std::optional<ListFontStyle> style;
    QColor windowColor;
};

// The check marks of "Диапазон", "Суммирование в пределах суток" and
// "Суммирование оперативных в пределах часа".
struct CheckMarks {
    bool Diapazon = false;
    bool SummSutki = true;
    bool SummOper = false;

    bool operator==(const CheckMarks &) const = default;
};

// The folders the viewer works in. Paths from the ini are already mapped under the
// home folder.
struct ViewerFolders {
    // The home folder when Tarvenix.ini is read from there, else empty (it is then
    // the configuration folder's).
    QString IniDir;
    // The home folder: the private work tables and the archiver's work.
    QString WorkDir;
    // The month tables extracted for viewing: home folder + "ArcTemp".
    QString ArcTempPath;
    // The shipped text tables: home folder + "Types".
    QString TypesPath;
    QString BasePath;    // [Files] Base_Path
    QString ReservePath; // [Files] Base_Rez
    QString ArchivePath; // [Files] Arch_Path
    QString LibPath;     // [Files] tembrinlib
    // The Objects and TreeView files: the home folder in Workstation mode, else BasePath.
    QString ObjectsDir;
};

struct ViewerSettings {
    bool WorkstationMode = false;
    // Items 1..12 of the request menu "Запрос" shown in Workstation mode, in the
    // order [view] Zapr lists them.
    std::vector<int> RequestItems;
    QString FirmName;
    bool ReserveOption = false;
    bool KoeffOption = false;
    bool AvVmOption = false;
    bool Av1Option = false;
    std::uint8_t TsgOption = 0;
    bool SutAvOption = false;
    bool ShowInM3 = false;
    bool ICsOption = false;
    bool DosCodeOption = false;
    std::uint8_t LinesPerPage = 75;
    bool TextFileReports = false;
    bool NetworkOption = false;
    // Read only when the configurator says the settings changed.
    int RefreshSeconds = 0;
    ListFont listFont;
    CheckMarks marks;
};

// Everything the main window reads at creation, from one snapshot, in the order
// the window has always read it; [view] Short is written with 0 on the way, where
// the window writes it.
// The folders are filled on the way.
ViewerSettings readStartSettings(const tarvenix::Tarvenix &ini, ViewerFolders &folders);

// The list's face, size, style and colours as the ini keys give them.
ListFont readListFont(const tarvenix::Tarvenix &ini);

// Mode "Workstation" exactly: the case counts.
bool isWorkstationMode(const QString &mode);
// The request-menu items of [view] Zapr: numbers separated by single "," or blank
// characters, each read by its leading number; a number below 1 (or an item that
// is no number) ends the list, a number above 12 names no item.
std::vector<int> requestMenuItems(const QString &zapr);
// 60 + nStrok; nStrok outside 0..20 is taken as its default 15.
std::uint8_t linesPerPage(int nStrok);
// FontStyle × 10 + FontStyle1: 0 plain, 1 italic, 10 bold, 11 bold italic.
std::optional<ListFontStyle> listFontStyle(int fontStyle, int fontStyle1);
// A colour as the ini keeps it: 0x00BBGGRR.
QColor colorOfIni(int value);
int iniOfColor(const QColor &color);

// What WM_SETTINGS_CHANGED re-reads. The mode is only read: the running window
// keeps the mode it started in.
struct ChangedSettings {
    bool WorkstationMode = false;
    QString FirmName;
    int RefreshSeconds = 0;
    bool KoeffOption = false;
    bool AvVmOption = false;
    bool Av1Option = false;
    std::uint8_t TsgOption = 0;
    bool ShowInM3 = false;
};
ChangedSettings readChangedSettings(const tarvenix::Tarvenix &ini);

// The list's font and the check marks as they stand on close.
struct ClosingSettings {
    int fontSize = 10;
    QString fontFamily;
    bool bold = false;
    bool italic = false;
    QColor fontColor;
    QColor windowColor;
    CheckMarks marks;
};
// Writes them in one change of the file.
bool writeClosingSettings(const tarvenix::Tarvenix &ini, const ClosingSettings &closing);

} // namespace qm::viewer
