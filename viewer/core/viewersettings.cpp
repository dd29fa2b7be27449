/*
 * Turns raw ini values into the typed settings the viewer works with, and back again on close.
 * Each of the two settings readers draws all its values from one snapshot, while small converters
 * interpret mode, menu items, page length, font style and colour. Folders come in two steps: those
 * derived from the home folder, then the paths the ini names. Writes are gathered in a batch and
 * applied to the ini object, not to the snapshot.
 */
#include "viewer/core/viewersettings.h"

#include "platform/paths/paths.h"

#include <QDir>
#include <QFileInfo>

namespace qm::viewer {

namespace {

namespace view = tarvenix::view;
namespace files = tarvenix::files;

constexpr int kRequestItemCount = 12;

QString iniDirOf(const tarvenix::Tarvenix &ini)
{
    // Both sides go through absolutePath, so that two spellings of one folder, such as one with a
    // trailing slash, compare equal.
    const QString home = paths::homeDir();
    return QFileInfo(ini.path()).absolutePath() == QDir(home).absolutePath() ? home : QString();
}

ViewerFolders readFolders(const tarvenix::Tarvenix &snapshot)
{
    const QString home = paths::homeDir();
    ViewerFolders folders;
    folders.IniDir = iniDirOf(snapshot);
    folders.WorkDir = home;
    folders.ArcTempPath = paths::fileInFolder(home, QStringLiteral("ArcTemp"));
    folders.TypesPath = paths::fileInFolder(home, QStringLiteral("Types"));
    return folders;
}

} // namespace

ListFont readListFont(const tarvenix::Tarvenix &snapshot)
{
    ListFont font;
    font.size = snapshot.read(view::FontSize);
    font.family = snapshot.read(view::Font);
    font.color = colorOfIni(snapshot.read(view::FontColor));
    const int fontStyle = snapshot.read(view::FontStyle);
    font.style = listFontStyle(fontStyle, snapshot.read(view::FontStyle1));
    font.windowColor = colorOfIni(snapshot.read(view::WindColor));
    return font;
}

bool isWorkstationMode(const QString &mode) { return mode == QLatin1String("Workstation"); }

// Collects characters up to a separator, then lets take judge the item. For "3,5 14,0,7" it stores
// 3 and 5, passes over 14 and stops at 0, so 7 is not reached. Duplicates are kept.
std::vector<int> requestMenuItems(const QString &zapr)
{
    std::vector<int> items;
    if (zapr.isEmpty())
        return items;
    QString item;
    const auto take = [&items](const QString &text) {
        const int number = profile::leadingInt(text);
        // False ends the whole list; a number above the limit still returns true, so that the
        // items after it are read.
        if (number < 1)
            return false;
        if (number <= kRequestItemCount)
            items.push_back(number);
        return true;
    };
    for (const QChar c : zapr) {
        if (c == QLatin1Char(',') || c == QLatin1Char(' ')) {
            if (!take(std::exchange(item, QString())))
                return items;
        } else {
            item.append(c);
        }
    }
    // The last item has no separator behind it, so the loop leaves it unjudged.
    take(item);
    return items;
}

std::uint8_t linesPerPage(int nStrok)
{
    constexpr int kDefault = 15;
    // The result lies in 60..80 and fits the byte: 5 gives 65, while 25 falls back to 15 and gives
    // 75.
    return std::uint8_t(60 + (nStrok >= 0 && nStrok <= 20 ? nStrok : kDefault));
}

std::optional<ListFontStyle> listFontStyle(int fontStyle, int fontStyle1)
{
    // Only the sum is tested, not the two values: 1 and 0 give 10, and so would 0 and 10.
    switch (fontStyle * 10 + fontStyle1) {
    case 0:
        return ListFontStyle{};
    case 1:
        return ListFontStyle{false, true};
    case 10:
        return ListFontStyle{true, false};
    case 11:
        return ListFontStyle{true, true};
    default:
        return std::nullopt;
    }
}

QColor colorOfIni(int value)
{
    // Unsigned, so that the shifts bring in zeros for a negative value too; the top byte is
    // dropped. 0x00FF8000 gives red 0, green 128 and blue 255.
    const auto bits = std::uint32_t(value);
    return QColor(int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF));
}

int iniOfColor(const QColor &color) { return color.red() | color.green() << 8 | color.blue() << 16; }

ViewerSettings readStartSettings(const tarvenix::Tarvenix &ini, ViewerFolders &folders)
{
    const tarvenix::Tarvenix snapshot = ini.snapshot();
    // Replaces the whole struct, so it must come before the single paths are set; ObjectsDir below
    // also needs its WorkDir.
    folders = readFolders(snapshot);
    ViewerSettings settings;
    settings.WorkstationMode = isWorkstationMode(snapshot.read(view::Mode));
    if (settings.WorkstationMode)
        settings.RequestItems = requestMenuItems(snapshot.read(view::Zapr));
    folders.LibPath = snapshot.read(files::tembrinlib);
    settings.FirmName = snapshot.read(tarvenix::firma::Name_F);
    folders.BasePath = snapshot.read(files::Base_Path);
    folders.ReservePath = snapshot.read(files::Base_Rez);
    folders.ArchivePath = snapshot.read(files::Arch_Path);
    settings.ReserveOption = snapshot.read(files::Reserv) == 1;
    folders.ObjectsDir = settings.WorkstationMode ? folders.WorkDir : folders.BasePath;

    tarvenix::Batch shortView;
    shortView.write(view::Short, 0);
    ini.apply(shortView);

    // Two tests are in use: != 0 takes any non-zero number as on, == 1 only 1. A stored 2 turns
    // KoeffOption on but leaves ShowInM3 off.
    settings.KoeffOption = snapshot.read(view::Koeff) != 0;
    settings.AvVmOption = snapshot.read(view::AvVm) != 0;
    settings.Av1Option = snapshot.read(view::Av1) != 0;
    settings.TsgOption = std::uint8_t(snapshot.read(view::Tsg));
    settings.SutAvOption = snapshot.read(view::SutAv) != 0;
    settings.ShowInM3 = snapshot.read(view::m3) == 1;
    settings.ICsOption = snapshot.read(view::iCS) == 1;
    settings.DosCodeOption = snapshot.read(view::DosCod) == 1;
    settings.listFont = readListFont(snapshot);
    settings.marks = {snapshot.read(view::Diapazon) != 0, snapshot.read(view::SummSutki) != 0,
                      snapshot.read(view::SummOper) != 0};
    settings.LinesPerPage = linesPerPage(snapshot.read(view::nStrok));
    settings.TextFileReports = snapshot.read(view::TextFile) != 0;
    settings.NetworkOption = snapshot.read(view::NetWork) == 1;
    return settings;
}

// The conversions must match those of readStartSettings, or a value would change its meaning when
// it is re-read.
ChangedSettings readChangedSettings(const tarvenix::Tarvenix &ini)
{
    const tarvenix::Tarvenix snapshot = ini.snapshot();
    ChangedSettings changed;
    changed.WorkstationMode = isWorkstationMode(snapshot.read(view::Mode));
    changed.FirmName = snapshot.read(tarvenix::firma::Name_F);
    changed.RefreshSeconds = snapshot.read(view::Refresh);
    changed.KoeffOption = snapshot.read(view::Koeff) != 0;
    changed.AvVmOption = snapshot.read(view::AvVm) != 0;
    changed.Av1Option = snapshot.read(view::Av1) != 0;
    changed.TsgOption = std::uint8_t(snapshot.read(view::Tsg));
    changed.ShowInM3 = snapshot.read(view::m3) == 1;
    return changed;
}

// Stores each value in the form the readers expect: bold and italic, written as 1 and 1, come back
// through listFontStyle as 11, and the colours through colorOfIni.
bool writeClosingSettings(const tarvenix::Tarvenix &ini, const ClosingSettings &closing)
{
    tarvenix::Batch batch;
    batch.write(view::FontSize, closing.fontSize);
    batch.write(view::Font, closing.fontFamily);
    batch.write(view::FontStyle, closing.bold ? 1 : 0);
    batch.write(view::FontStyle1, closing.italic ? 1 : 0);
    batch.write(view::WindColor, iniOfColor(closing.windowColor));
    batch.write(view::FontColor, iniOfColor(closing.fontColor));
    batch.write(view::Diapazon, closing.marks.Diapazon ? 1 : 0);
    batch.write(view::SummSutki, closing.marks.SummSutki ? 1 : 0);
    batch.write(view::SummOper, closing.marks.SummOper ? 1 : 0);
    return ini.apply(batch);
}

} // namespace qm::viewer
