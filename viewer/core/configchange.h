#pragma once

#include "common/config/ombrel.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// When a flow computer's configuration last changed, from its [qor<N>] section:
// periods before that day are read from the copies of the tables in the older
// layout (identOld, MgnovOld, StatOld), as the older firmware version wrote them.
namespace qm::viewer {

struct ConfigChange {
    // The gas day of the change; invalid when no date of the section is a date.
    QDate date;
    int hour = 0;
    // The archive format version before the change; 0: none.
    int oldFirmwareVersion = 0;

    // A period starting at `periodStart` lies before the change (and the tables of
    // the older layout hold it) when the change is known and the older version is.
    bool precedes(const QDateTime &periodStart) const;
    // The same for the rows of a day (from its midnight), without a local time made.
    bool precedesDay(QDate day) const;
};

// The newcfg date, or the cfg date when that is no date; a change before the
// pipe's contract hour belongs to the gas day before.
ConfigChange configChangeOf(const ombrel::SectionReader<ombrel::Kind::Qor> &section, QTime contractHour);

} // namespace qm::viewer
