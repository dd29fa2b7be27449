/*
 * Reads the scanner-wide options in one pass, turning numeric keys into flags and replacing
 * unusable thresholds.
 */
#include "scanner/channel/groupoptions.h"

#include "common/device.h"

#include <algorithm>

namespace qm::scanner {

namespace {

constexpr double kDefaultDelta = 0.001;

// Zero, negatives and values above 10 give the default; 10 itself is kept. NaN fails both
// comparisons and gives the default too.
double threshold(double value) { return value > 0 && value <= 10 ? value : kDefaultDelta; }

} // namespace

GroupOptions readGroupOptions(const ombrel::Ombrel &ini)
{
    namespace key = ombrel::groups;
    const auto groups = ini.groups();
    GroupOptions options;
    // Only the upper end is limited: 9 becomes kMaxNode, while a smaller number passes unchanged.
    options.lastGroup = std::min(groups.read(key::lastGr), kMaxNode);
    options.watch = groups.read(key::watch);
    options.showConstants = groups.read(key::const_) != 0;
    options.showDump = groups.read(key::dump) != 0;
    options.log = groups.read(key::log) != 0;
    options.staticWrite = groups.read(key::stat) != 0;
    // Only the value 1 turns this on, unlike the neighbouring flags, which accept any nonzero
    // value.
    options.onePageToDb = groups.read(key::OnePageToDB) == 1;
    options.alarm149 = groups.read(key::alarm149) != 0;
    options.recent = groups.read(key::recent) != 0;
    options.skipRecentDaily = groups.read(key::request) != 0;
    options.deltaCO2 = threshold(groups.read(key::gq417_deltaC02));
    options.deltaN2 = threshold(groups.read(key::gq417_deltaN2));
    options.deltaGrav = threshold(groups.read(key::gq417_deltaGrav));
    return options;
}

} // namespace qm::scanner
