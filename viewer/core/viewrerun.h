#pragma once

#include <QString>

// Which view routine runs the shown view again: after the period changed, after
// another pipe was selected, and on a notice of stored data or a refresh tick.
namespace qm::viewer {

// The instantaneous views of kind 'c': 0 the instantaneous values, 1 the
// accumulated ones, 2 the live values window.
enum class InstantView { Instant = 0, Accumulated = 1, LiveWindow = 2 };

// The routine's name; empty when the view of that kind is not run again.
QString rerunOnPeriodChange(char kind);
QString rerunOnPipeChange(char kind, InstantView instant);
QString rerunOnNotice(char kind, InstantView instant, bool workstation);

} // namespace qm::viewer
