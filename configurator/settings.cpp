/*
 * Converts the viewer's settings between Tarvenix.ini and a Settings value. readSettings fills one
 * from a snapshot; writeSettings checks the day, gathers the keys in a batch and applies it.
 * Control_Avar and DBF_Types pass through both as plain strings, so turning them into ticked boxes
 * and back takes the parse and text functions. Saving sends no notice: notifySettingsChanged is a
 * separate call.
 */
#include "configurator/settings.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/winmsg/winmsg.h"

namespace qm::configurator {

namespace {

constexpr int kDigitsPerAlarmCode = 3;
constexpr int kLastDayOfMonth = 31;

bool isSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(' ');
}

// Takes only the digits 0 to 9, so an empty text, a sign or a blank is refused. QString::toInt
// alone would let "+5" or " 5" through.
bool isDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A code that no box carries ticks nothing and is not reported as bad; a repeated code just sets
// its box again.
void tickCode(AlarmBoxes &ticked, int code)
{
    for (std::size_t i = 0; i < kAlarmBoxes.size(); ++i) {
        if (kAlarmBoxes[i].code == code)
            ticked[i] = true;
    }
}

bool isOn(const tarvenix::Tarvenix &ini, const tarvenix::Key<int> &key)
{
    return ini.read(key) == 1;
}

void sendNotice(winmsg::Hwnd hwnd)
{
    if (hwnd != 0)
        winmsg::SendMessage(hwnd, WM_SETTINGS_CHANGED, 0, 0);
}

} // namespace

AlarmCodes parseControlAvar(const QString &text)
{
    AlarmCodes codes;
    qsizetype start = 0;
    // In "128,,130" the second item starts and ends at the second comma, so it is empty and goes
    // to badItems, and 130 is still read. The size is signed: an empty text gives the bound -1 and
    // no pass.
    while (start < text.size() - 1) {
        qsizetype end = start;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        // Only the item is cut; end still marks the separator, so "1281" counts as 128 and its
        // last digit does not start a new item. Three digits also cannot overflow toInt.
        const QString item = text.mid(start, std::min<qsizetype>(end - start, kDigitsPerAlarmCode));
        if (isDecimal(item))
            tickCode(codes.ticked, item.toInt());
        else
            codes.badItems.append(item);
        start = end + 1;
    }
    return codes;
}

QString controlAvarText(const AlarmBoxes &ticked)
{
    QStringList codes;
    for (std::size_t i = 0; i < kAlarmBoxes.size(); ++i) {
        if (ticked[i])
            codes.append(QString::number(kAlarmBoxes[i].code));
    }
    return codes.join(QLatin1Char(','));
}

KindBoxes parseDbfTypes(const QString &letters)
{
    KindBoxes ticked{};
    for (std::size_t i = 0; i < kKindBoxes.size(); ++i)
        ticked[i] = letters.contains(QLatin1Char(kKindBoxes[i].letter));
    return ticked;
}

// The order comes from the table, not from the file: "dhx" parsed and written back gives "hd",
// without the x.
QString dbfTypesText(const KindBoxes &ticked)
{
    QString letters;
    for (std::size_t i = 0; i < kKindBoxes.size(); ++i) {
        if (ticked[i])
            letters.append(QLatin1Char(kKindBoxes[i].letter));
    }
    return letters;
}

std::optional<int> reportDay(const QString &typed)
{
    const QString digits = typed.trimmed();
    if (!isDecimal(digits))
        return std::nullopt;
    // Leading zeros go before the length is judged, so "007" is 7 and not a three-digit number.
    // One digit stays in any case, so toInt has something to read.
    QStringView significant = digits;
    while (significant.size() > 1 && significant.front() == QLatin1Char('0'))
        significant = significant.mid(1);
    // Three significant digits are past the month's end whatever they say.
    return significant.size() > 2 ? kLastDayOfMonth : std::min(significant.toInt(), kLastDayOfMonth);
}

tarvenix::Tarvenix settingsFile()
{
    return tarvenix::Tarvenix::forReader(tarvenix::Reader::Configurator);
}

Settings readSettings(const tarvenix::Tarvenix &file)
{
    using namespace tarvenix;
    const Tarvenix ini = file.snapshot();
    Settings s;
    s.Base_Path = folderText(ini, files::Base_Path);
    s.Base_Rez = folderText(ini, files::Base_Rez);
    s.tembrinlib = folderText(ini, files::tembrinlib);
    s.Arch_Path = folderText(ini, files::Arch_Path);
    s.Dbf_Path = folderText(ini, files::Dbf_Path);
    s.Name_F = ini.read(firma::Name_F);
    s.DayReport = ini.readText(view::DayReport);
    s.Control_Rasx = ini.read(view::Control_Rasx);
    s.panCS = isOn(ini, view::panCS);
    s.workstation = ini.read(view::Mode) == QLatin1String("Workstation");
    // Needs the Mode read just above. Saving these settings unchanged then writes the switch as
    // off, even where the file held 1.
    s.TembrinFiles = isOn(ini, view::TembrinFiles) && !s.workstation;
    s.Reserv = isOn(ini, files::Reserv);
    s.DBF = isOn(ini, files::DBF);
    s.Koeff = isOn(ini, view::Koeff);
    s.AvVm = isOn(ini, view::AvVm);
    s.Av1 = isOn(ini, view::Av1);
    s.Tsg = isOn(ini, view::Tsg);
    s.SutAv = isOn(ini, view::SutAv);
    s.TextFile = isOn(ini, view::TextFile);
    s.m3 = isOn(ini, view::m3);
    s.NetWork = isOn(ini, view::NetWork);
    s.Control_Avar = ini.read(view::Control_Avar);
    s.DBF_Types = ini.read(view::DBF_Types);
    return s;
}

SaveResult writeSettings(const tarvenix::Tarvenix &ini, const Settings &s)
{
    using namespace tarvenix;
    const std::optional<int> day = reportDay(s.DayReport);
    if (!day)
        return SaveResult::BadDay;

    Batch batch;
    batch.write(files::Base_Path, s.Base_Path);
    batch.write(files::Base_Rez, s.Base_Rez);
    batch.write(files::Dbf_Path, s.Dbf_Path);
    batch.write(files::tembrinlib, s.tembrinlib);
    batch.write(view::TembrinFiles, s.TembrinFiles);
    batch.write(files::Reserv, s.Reserv);
    batch.write(files::DBF, s.DBF);
    batch.write(view::Koeff, s.Koeff);
    batch.write(view::AvVm, s.AvVm);
    batch.write(view::Av1, s.Av1);
    batch.write(view::Tsg, s.Tsg);
    batch.write(view::SutAv, s.SutAv);
    batch.write(view::TextFile, s.TextFile);
    batch.write(view::m3, s.m3);
    batch.write(view::NetWork, s.NetWork);
    batch.write(firma::Name_F, s.Name_F);
    batch.write(files::Arch_Path, s.Arch_Path);
    batch.write(view::Control_Avar, s.Control_Avar);
    batch.write(view::DBF_Types, s.DBF_Types);
    // The parsed number is written, not the typed text: "07" is stored as 7 and "45" as 31.
    batch.write(view::DayReport, *day);
    // When unset, the key stays out of the batch and the file keeps the number it had.
    if (s.Control_Rasx)
        batch.write(view::Control_Rasx, *s.Control_Rasx);
    return ini.apply(batch) ? SaveResult::Saved : SaveResult::NotWritten;
}

void notifySettingsChanged()
{
    sendNotice(winmsg::FindWindow(QString::fromUtf16(Caption::ViewerClass), QString()));
    sendNotice(winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Adapter)));
}

} // namespace qm::configurator
