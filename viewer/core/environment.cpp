/*
 * Carries the environment settings from the ini file to editable fields and back into a batch of
 * changes. readEnvironment gives the fields as shown; checkEnvironment compares the typed ones
 * with them and returns the first reason to refuse. environmentBatch expects fields that passed
 * this check and only collects the writes, leaving it to the caller to apply them. Folders are
 * compared in one normalised form, but are written as typed.
 */
#include "viewer/core/environment.h"

#include "platform/paths/paths.h"

#include <QDir>
#include <QFileInfo>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kBadRefresh{u"Период обновления - число секунд от 0 до 999",
                                        u"Перiод оновлення - число секунд вiд 0 до 999",
                                        u"The refresh period is a number of seconds from 0 to 999"};
constexpr ThreeLanguageText kSameFolders{u"Каталог архивов не может совпадать с каталогом баз данных",
                                         u"Каталог архiвiв не може збiгатися з каталогом баз даних",
                                         u"The archive folder cannot be the folder of the bases"};
constexpr ThreeLanguageText kNestedFolders{u"Каталоги баз данных и архивов не могут лежать один в другом",
                                           u"Каталоги баз даних i архiвiв не можуть лежати один в одному",
                                           u"The folders of the bases and of the archives cannot lie one in the other"};
constexpr ThreeLanguageText kNoBaseFolder{u"Нет каталога баз данных ", u"Немає каталогу баз даних ",
                                          u"There is no folder of the bases "};

// A folder as the programs read it: mapped under the home folder, absolute, clean.
QString folderOf(const QString &typed)
{
    // Spellings such as "/data/base/" and "/data/x/../base" come out as the same text, which the
    // comparisons in folderConflict rely on.
    return QDir::cleanPath(QFileInfo(paths::mapWindowsPath(typed.trimmed())).absoluteFilePath());
}

bool inside(const QString &folder, const QString &outer)
{
    // The added slash keeps "/data/base2" from counting as inside "/data/base". The root already
    // ends in one. A folder is not inside itself, so folderConflict tests equality separately.
    return folder.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

std::optional<int> refreshOf(const QString &text)
{
    bool ok = false;
    const int seconds = text.trimmed().toInt(&ok);
    // An empty or non-numeric text leaves ok false; 0 and 999 pass, -1 and 1000 do not.
    return ok && seconds >= 0 && seconds <= 999 ? std::optional(seconds) : std::nullopt;
}

} // namespace

EnvironmentFields readEnvironment(const tarvenix::Tarvenix &ini)
{
    using namespace tarvenix;
    EnvironmentFields fields;
    fields.basePath = folderText(ini, files::Base_Path);
    fields.archivePath = folderText(ini, files::Arch_Path);
    fields.firmName = ini.read(firma::Name_F);
    fields.refresh = QString::number(ini.read(view::Refresh));
    // Only a stored 1 turns an option on; any other number reads as off, and environmentBatch then
    // writes 0 for it.
    fields.avVm = ini.read(view::AvVm) == 1;
    fields.av1 = ini.read(view::Av1) == 1;
    fields.m3 = ini.read(view::m3) == 1;
    fields.tsg = ini.read(view::Tsg) == 1;
    return fields;
}

std::optional<ThreeLanguageText> folderConflict(const QString &basePath, const QString &archivePath)
{
    const QString base = folderOf(basePath);
    const QString archive = folderOf(archivePath);
    if (base == archive)
        return kSameFolders;
    if (inside(base, archive) || inside(archive, base))
        return kNestedFolders;
    return std::nullopt;
}

std::optional<EnvironmentRefusal> checkEnvironment(const EnvironmentFields &typed, const EnvironmentFields &shown)
{
    if (!refreshOf(typed.refresh))
        return EnvironmentRefusal{kBadRefresh, {}};
    const bool baseChanged = typed.basePath != shown.basePath;
    const bool archiveChanged = typed.archivePath != shown.archivePath;
    // With both folders untouched the disk is not looked at, so the other settings can be changed
    // even while a folder is missing.
    if (!baseChanged && !archiveChanged)
        return std::nullopt;
    // The refusals that need no change on disk come first: mkpath below creates the folder, and a
    // refused pair must not leave a new one behind.
    if (const auto conflict = folderConflict(typed.basePath, typed.archivePath))
        return EnvironmentRefusal{*conflict, {}};
    if (baseChanged && !QFileInfo(folderOf(typed.basePath)).isDir())
        return EnvironmentRefusal{kNoBaseFolder, typed.basePath};
    if (archiveChanged && !QDir().mkpath(folderOf(typed.archivePath)))
        return EnvironmentRefusal{kArchiveFolderNotMade, typed.archivePath};
    return std::nullopt;
}

tarvenix::Batch environmentBatch(const EnvironmentFields &typed, const EnvironmentFields &shown, int refreshIntervalMs)
{
    using namespace tarvenix;
    Batch batch;
    const int seconds = refreshOf(typed.refresh).value_or(0);
    // The timer counts milliseconds: 30 typed against an interval of 30000 writes nothing. A text
    // that is no valid period would count as 0 here.
    if (seconds * 1000 != refreshIntervalMs)
        batch.write(view::Refresh, seconds);
    batch.write(view::AvVm, typed.avVm ? 1 : 0);
    batch.write(view::Av1, typed.av1 ? 1 : 0);
    batch.write(view::Tsg, typed.tsg ? 1 : 0);
    batch.write(view::m3, typed.m3 ? 1 : 0);
    if (typed.firmName != shown.firmName)
        batch.write(firma::Name_F, typed.firmName);
    if (typed.archivePath != shown.archivePath)
        batch.write(files::Arch_Path, typed.archivePath);
    if (typed.basePath != shown.basePath)
        batch.write(files::Base_Path, typed.basePath);
    return batch;
}

} // namespace qm::viewer
