#pragma once

#include "dispatcher/pollgroup.h"

#include <QString>

// What the group page shows of the selected poll group: the names of its request
// letters and its schedule.
namespace qm::dispatcher::app {

// The page's name of a request letter; empty for a letter it has no name for.
QString letterName(char letter);

struct GroupDetails {
    QString firstLetters; // names of the first ten letters, one a line
    QString moreLetters;  // names of the letters from the eleventh on
    QString schedule;     // one line per entry, "hh:mm:ss / hh:mm:ss"
};

GroupDetails groupDetails(const PollGroup &group);

} // namespace qm::dispatcher::app
