#pragma once

#include "common/device.h"
#include "common/language.h"
#include "viewer/core/viewerstate.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

// The view menu after a pipe is selected: which items each device family shows or
// hides and how it captions them, as a table of changes applied in order to the
// items as they were at start, so that what a menu offers follows the pipe now
// selected and never the one selected before. And the text of the status bar's
// first panel.
namespace qm::viewer {

// What the rules read of the selected pipe.
struct MenuFacts {
    FamilyCode family = FamilyCode::Tarvenix;
    int DataSubtype = 0;
    int BoardModel = 0;
    int DataVersion = 0;
    bool MonthArchiveAvailable = false;
    bool IpServ = false;
    UiLanguage language = UiLanguage::Russian;
    // The caption of the main "Мгновенные значения", which the pop-up item takes.
    QString instantCaption;
};

// One change of an item, by its component's name.
struct MenuChange {
    const char *item;
    std::optional<bool> visible;
    std::optional<QString> caption;
};

struct MenuRules {
    std::vector<MenuChange> changes;
    // The routine the two cycle items open: "N53Click", or "Mesjac" on board 20.
    QString cycleRoutine;
};

MenuRules menuRulesFor(const MenuFacts &facts);

// Every item the rules show, hide or caption: each selection starts them from their
// state at start.
std::span<const char *const> menuRuleItems();

// The facts of the selected pipe's context.
MenuFacts menuFactsOf(const ViewerState &state, const QString &instantCaption);

// The shown kind as the family shows it: a controller's letters for a controller,
// the flow computer's for family 2; other kinds and families keep theirs.
char kindForFamily(char kind, FamilyCode family);

// The status bar's first panel after a pipe is selected.
QString pipeStatusText(FamilyCode family, int computer, int run, const QString &flowmeterAbbr, int dataVersion,
                       int boardModel, const QString &pipeName);

} // namespace qm::viewer
