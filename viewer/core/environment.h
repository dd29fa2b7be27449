#pragma once

#include "common/config/tarvenix.h"
#include "common/language.h"

#include <QString>

#include <optional>

// The working environment of the viewer as the environment dialog edits it: the
// folders of the tables and of the archives, the organisation, the refresh period
// and the four report options; checked whole, then written to Tarvenix.ini as one
// batch.
namespace qm::viewer {

struct EnvironmentFields {
    QString basePath;    // as typed or chosen
    QString archivePath; // as typed or chosen
    QString firmName;
    QString refresh; // seconds
    bool avVm = false;
    bool av1 = false;
    bool m3 = false;
    bool tsg = false;
};

// The fields as the file holds them, with the defaults of missing keys; folders as
// folderText shows them.
EnvironmentFields readEnvironment(const tarvenix::Tarvenix &ini);

// The archive folder could not be made; the folder follows.
inline constexpr ThreeLanguageText kArchiveFolderNotMade{u"Не удалось создать каталог архивов ",
                                                         u"Не вдалося створити каталог архiвiв ",
                                                         u"The archive folder cannot be made "};

// Why the base and archive folders may not be used together; none when they may.
// The archiving checks them again before it erases or builds anything there.
std::optional<ThreeLanguageText> folderConflict(const QString &basePath, const QString &archivePath);

// What was typed, checked against what the dialog showed: the refresh period a
// number of 0..999 seconds; a changed folder not equal to or inside the other; a
// changed base folder that exists. A changed archive folder that does not exist is
// made. The reason and the detail (a folder) when the fields cannot be taken.
struct EnvironmentRefusal {
    ThreeLanguageText reason;
    QString detail;
};
std::optional<EnvironmentRefusal> checkEnvironment(const EnvironmentFields &typed, const EnvironmentFields &shown);

// The changes of checked fields: every option, the refresh period when it differs
// from the refresh timer's interval, the organisation and the folders when they
// differ from what was shown.
tarvenix::Batch environmentBatch(const EnvironmentFields &typed, const EnvironmentFields &shown, int refreshIntervalMs);

} // namespace qm::viewer
