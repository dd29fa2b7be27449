#pragma once

#include "common/config/ombrel.h"

namespace qm::scanner {

// The scanner's options of [groups], read with the channel map.
struct GroupOptions {
    int lastGroup = 7;          // highest node walked (lastGr, at most 7)
    int watch = 30000;          // ms a connection is kept after a request
    bool showConstants = false; // const: the constants request can be chosen
    bool showDump = false;      // dump: the channel windows offer the exchange dump
    bool log = false;           // log: lines go to the daily log file too
    bool staticWrite = false;   // stat: static-parameter editors may write
    bool onePageToDb = false;   // OnePageToDB: each page goes to the database at once
    bool alarm149 = false;      // alarm lists show code 149
    bool recent = false;        // drop records not later than the requested begin
    bool skipRecentDaily = false; // request: skip a daily read of data at most two days old
    // Gas-analysis thresholds; values outside (0, 10] count as 0.001.
    double deltaCO2 = 0.001;
    double deltaN2 = 0.001;
    double deltaGrav = 0.001;
};

GroupOptions readGroupOptions(const ombrel::Ombrel &ini);

} // namespace qm::scanner
