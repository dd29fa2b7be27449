/*
 * Gives the name of the routine that shows a view again, chosen by the view's kind letter and by
 * what happened: the period changed, another pipe was selected or a notice of stored data came.
 * Each of the three public functions reads its own column of one constant table. A null column and
 * a letter without a row both give an empty name, which means that nothing is run.
 */
#include "viewer/core/viewrerun.h"

#include "viewer/core/viewroutines.h"

#include <array>

namespace qm::viewer {

namespace {

// What Workstation mode keeps of a notice's re-run.
enum class OnWorkstation { Dropped, Kept };

// One row for a kind, with a routine for each occasion; the three may differ. Kind 'k' has nothing
// on a period change, hour on a pipe change and N53Click on a notice.
struct Rerun {
    char kind;
    const char *onPeriod; // null: not re-run
    const char *onPipe;
    const char *onNotice;
    OnWorkstation workstation;
};

// Kind 'c' is answered apart: its routine follows the instantaneous view shown.
constexpr std::array kReruns = {
    Rerun{'a', routine::avarija, routine::avarija, routine::avarija, OnWorkstation::Dropped},
    Rerun{'u', routine::vmeshat, routine::vmeshat, routine::vmeshat, OnWorkstation::Dropped},
    Rerun{'d', routine::sytki, routine::sytki, routine::sytki, OnWorkstation::Dropped},
    Rerun{'h', routine::hour, routine::hour, routine::hour_switch, OnWorkstation::Dropped},
    Rerun{'r', routine::hour, routine::hour, routine::rour_switch, OnWorkstation::Dropped},
    Rerun{'k', nullptr, routine::hour, routine::N53Click, OnWorkstation::Dropped},
    Rerun{'b', routine::ArchBez, routine::ArchBez, nullptr, OnWorkstation::Dropped},
    Rerun{'s', nullptr, routine::statpar, routine::statpar, OnWorkstation::Kept},
    Rerun{'L', routine::DayAlarmes, routine::DayAlarmes, routine::DayAlarmes, OnWorkstation::Dropped},
    Rerun{'A', routine::avarija23, routine::avarija23, routine::avarija23, OnWorkstation::Dropped},
    Rerun{'U', routine::vmesh23, routine::vmesh23, routine::vmesh23, OnWorkstation::Dropped},
    Rerun{'D', routine::Sytki23, routine::Sytki23, nullptr, OnWorkstation::Dropped},
    Rerun{'H', routine::hour23, routine::hour23, routine::hour23, OnWorkstation::Dropped},
    Rerun{'M', routine::mgnov23, routine::mgnov23, routine::mgnov23, OnWorkstation::Kept},
    Rerun{'Q', routine::CalKach23, nullptr, routine::CalKach23, OnWorkstation::Dropped},
    Rerun{'F', routine::N94Click, nullptr, nullptr, OnWorkstation::Dropped},
    Rerun{'o', routine::N52Click, nullptr, nullptr, OnWorkstation::Dropped},
};

const Rerun *rerunOf(char kind)
{
    for (const Rerun &rerun : kReruns) {
        if (rerun.kind == kind)
            return &rerun;
    }
    return nullptr;
}

QString nameOf(const char *routine)
{
    return routine ? QString::fromLatin1(routine) : QString();
}

} // namespace

// Kind 'c' has no row in the table, so a period change gives it an empty name.
QString rerunOnPeriodChange(char kind)
{
    const Rerun *rerun = rerunOf(kind);
    return rerun ? nameOf(rerun->onPeriod) : QString();
}

// The live window counts as instantaneous here and gets mgnovP, while a notice leaves it alone.
QString rerunOnPipeChange(char kind, InstantView instant)
{
    if (kind == 'c')
        return nameOf(instant == InstantView::Accumulated ? routine::Nakopl : routine::mgnovP);
    const Rerun *rerun = rerunOf(kind);
    return rerun ? nameOf(rerun->onPipe) : QString();
}

// On a workstation only the kinds marked Kept, 's' and 'M', keep their notice routine; 'c' is
// answered before that test, so the mode does not affect it.
QString rerunOnNotice(char kind, InstantView instant, bool workstation)
{
    if (kind == 'c') {
        if (instant == InstantView::LiveWindow)
            return QString();
        return nameOf(instant == InstantView::Accumulated ? routine::Nakopl : routine::mgnovP);
    }
    const Rerun *rerun = rerunOf(kind);
    if (!rerun || (workstation && rerun->workstation == OnWorkstation::Dropped))
        return QString();
    return nameOf(rerun->onNotice);
}

} // namespace qm::viewer
