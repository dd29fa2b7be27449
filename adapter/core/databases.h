#pragma once

#include "adapter/core/settings.h"
#include "adapter/declarations/livetables.h"
#include "platform/tables/database.h"

#include <QString>

// The databases the adapter works with, set up from its settings.
namespace qm::adapter {

struct Databases {
    // The archive database (Base_Path): the live tables, created as packets need them
    // and held open between packets.
    LiveTables varpel;
    // The complex's text tables: the folder "Types" in the home folder.
    tables::Database types;
    // Reserve copies of the live tables (Base_Rez).
    tables::Database reserve;
    // The adapter's own tables (ContRasx, ContAv, SendAv, Granic): the home folder.
    tables::Database work;
    // FoxPro twins; empty while they are off.
    QString dbfFolder;

    // Every database knows the table password of the settings.
    static Databases fromSettings(const AdapterSettings &settings);
};

} // namespace qm::adapter
