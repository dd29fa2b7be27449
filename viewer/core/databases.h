#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/database.h"

#include <QString>

#include <chrono>
#include <memory>

// The databases and folders the viewer works with, set up from Tarvenix.ini.
//
//   const auto ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
//   const Databases databases = Databases::fromSettings(ini);
namespace qm::viewer {

// The live, reserve and work tables keep the files an operation (a view, a report)
// opens held until its outermost HeldForOperation ends, so that a month's view pays
// for opening each table once, not once a day; any other holding ends after a second
// idle, and at once when another program claims a file through the table layer.
// Only the files of those three folders are held: not the month copies in ArcTemp,
// whose folder is cleaned while the viewer runs, nor a database of another folder
// made with the same options (a month table built to be archived).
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

    // Every database knows the table password and the table server of the settings.
    static Databases fromSettings(const tarvenix::Tarvenix &ini);
};

// The same options for table files, whatever server they name.
tables::Options onFiles(tables::Options options);

// Lets go of the table files held for the operation under way when the outermost
// scope ends, so that other programs find them closed between operations (the
// sqlite3 program, say, may then lock one alone). Nested scopes (a report running a
// view) keep them until the outer one ends.
class HeldForOperation {
  public:
    explicit HeldForOperation(const tables::Database &held);
    ~HeldForOperation();
    HeldForOperation(const HeldForOperation &) = delete;
    HeldForOperation &operator=(const HeldForOperation &) = delete;

  private:
    std::shared_ptr<tables::TableHolder> holder_;
};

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
