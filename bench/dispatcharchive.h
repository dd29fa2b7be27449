#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The home folder of a dispatch centre for the viewer's benchmarks: the viewer's
// Tarvenix.ini, ombrel.ini with one section per flow computer, the "Types" tables
// the build made, and the live tables of the archive database in the adapter's
// layouts, written through the table layer as the adapter writes them: one packet
// per pipe and day, so that a pipe's rows lie scattered among the other pipes'.
namespace qm::bench {

struct ArchiveSize {
    int computers = 250;
    int runsPerComputer = 2; // pipe key = computer × 10 + run
    QDate firstDay = QDate(2025, 1, 1);
    int days = 365;
    // Without it the archive tables (daily, hourly, operative, alarms,
    // interventions) are made but stay empty; ident, stat and mgnov are filled.
    bool withArchive = true;
};

struct DispatchArchive {
    QString home;
    QList<int> pipeKeys;
    ArchiveSize size;
};

// The table password of the viewer's default settings.
QString tablePassword();

// The archive of this size in `home`, as writeDispatchArchive describes it, without
// writing anything (an archive written earlier).
DispatchArchive dispatchArchiveOf(const QString &home, const ArchiveSize &size);

// Writes the viewer's Tarvenix.ini and ombrel.ini into `home`; the monthly automatic
// reports print on the day after the archive's last day. Throws std::runtime_error.
void writeSettings(const QString &home, const ArchiveSize &size);

// Writes the home folder into `home` (made when missing). Throws tables::Error.
DispatchArchive writeDispatchArchive(const QString &home, const ArchiveSize &size);

// The size the environment asks for, for a quick look: VIEWER_BENCH_COMPUTERS and
// VIEWER_BENCH_DAYS, each else the full size's.
ArchiveSize sizeFromEnvironment();

// The archive of this size written into `home`; with VIEWER_BENCH_ARCHIVE, kept in
// that folder instead and used again by later runs of the same size (the
// generation of a full archive takes minutes). Throws as writeDispatchArchive.
DispatchArchive keptOrWrittenArchive(const QString &home, const ArchiveSize &size);

} // namespace qm::bench
