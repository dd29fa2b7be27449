#pragma once

#include "common/config/ombrel.h"
#include "common/config/tarvenix.h"
#include "platform/tables/database.h"

#include <QString>

#include <chrono>

// The databases and folders the viewer works with, set up from Tarvenix.ini.
//
//   const auto ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
//   const Databases databases = Databases::fromSettings(ini);
namespace qm::viewer {

// The live, reserve and work tables keep the files they open held between uses, so
// that paging through pipes and days does not open and close each table every time;
// they are let go after a second without a use, and at once when another program
// claims a file through the table layer. (The adapter holds the live tables so
// between its packets as well.) Only the files of those three folders are held: not
// the month copies in ArcTemp, whose folder is cleaned while the viewer runs, nor a
// database of another folder made with the same options (a month table built to be
// archived).
struct Databases {
    // Varpel: the live tables that the adapter fills (Base_Path), BasePath.
    tables::Database varpel;
    // The reserve copies of the live tables (Base_Rez), ReservePath.
    tables::Database reserve;
    // The work tables: the working folder, the home folder; on a table server a
    // schema of this seat alone.
    tables::Database work;
    // ArcTempPath: the month copies extracted from their archives ("ArcTemp" in the
    // home folder), files also beside a table server: the archives hold files.
    tables::Database arcTemp;
    // The texts of the "Types" folder that comes with the programs, files always.
    tables::Database types;

    // Every database knows the table password and the table server of the settings;
    // a password the operator typed for this run (`typedPassword`, none when empty) is
    // tried before the settings' one.
    static Databases fromSettings(const tarvenix::Tarvenix &ini, const QString &typedPassword = {});
};

// The same options for table files, whatever server they name.
tables::Options onFiles(tables::Options options);

// ombrel.ini as the viewer reads it: a workstation whose live tables are on a table
// server reads the site's configuration that the dispatch computer keeps there
// (common/siteconfig.h), so that it shows every pipe as the dispatch computer does;
// every other viewer reads the file.
ombrel::Ombrel siteConfiguration(const tarvenix::Tarvenix &ini, const tables::Database &live);

// The month archives and how long the archiver may take.
struct MonthArchives {
    // ArchivePath (Arch_Path).
    QString folder;
    // The archives' password, the table password; never logged or shown.
    QString password;
    std::chrono::seconds archiverWait{600};

    static MonthArchives fromSettings(const tarvenix::Tarvenix &ini);
};

} // namespace qm::viewer
