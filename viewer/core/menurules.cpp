/*
 * Turns the facts about the selected device into an ordered list of menu changes: items to show,
 * hide or rename, and the routine behind the cycle items. Common settings come first, then those
 * of the device family, then its subtype, board and server exceptions. An item may occur several
 * times in the list, and the rules count on the later change prevailing, so the order of the calls
 * matters. Two helpers translate view kinds between families and compose the status text of a
 * pipe.
 */
#include "viewer/core/menurules.h"

#include "viewer/core/viewroutines.h"

#include <initializer_list>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kHourlyCaption{u"Почасовые", u"Годиннi", u"Hourly"};
constexpr ThreeLanguageText kMonthlyCaption{u"Месячные", u"Місячні", u"Monthly"};
constexpr ThreeLanguageText kAlarmSituations{u"Аварийные ситуации", u"Аварійні сітуації", u"Alarm situations"};
constexpr ThreeLanguageText kFiveMinuteArchive{u"Архив 5 мин. данных", u"Архів 5 хв. даних", u"Archiv of 5 min data"};

// The items the rules name by their groups.
constexpr std::initializer_list<const char *> kOperative = {"N4", "N17"};
constexpr std::initializer_list<const char *> kOperativeComparison = {"N56"};
constexpr std::initializer_list<const char *> kHourly = {"N50", "N45"};
constexpr std::initializer_list<const char *> kCycle = {"N53", "N54"};
constexpr std::initializer_list<const char *> kMonthly = {"MonthlyData", "PopMonthly"};
constexpr std::initializer_list<const char *> kStatic = {"N7", "N20"};
constexpr std::initializer_list<const char *> kAccumulated = {"N47", "N48"};
constexpr std::initializer_list<const char *> kDailyAlarms = {"DailyAlarmData", "PopDailyAlarms"};
constexpr std::initializer_list<const char *> kCalibration = {"CalibrationQuality", "PopCalibration"};
constexpr std::initializer_list<const char *> kGraphs = {"N_Graf1", "N_Graf"};
constexpr std::initializer_list<const char *> kLiveWindows = {"OperMgn", "OperHour"};

// Kept by hand beside the groups: an item newly named in a rule has to be added here too, or
// menuRuleItems() will not report it.
constexpr const char *kRuleItems[] = {
    "N4", "N17", "N56", "N50", "N45", "N53", "N54", "MonthlyData", "PopMonthly", "N7", "N20", "N47", "N48",
    "DailyAlarmData", "PopDailyAlarms", "CalibrationQuality", "PopCalibration", "N_Graf1", "N_Graf", "OperMgn",
    "OperHour", "N10", "N12", "N2", "DayInfo", "N62", "N63", "N23", "N94", "N95", "SecurityArchive", "PopSecurity",
    "N8", "N21"};

// Collects changes in call order; each method returns the object itself so that calls can be
// chained.
class Rules {
  public:
    explicit Rules(UiLanguage language) : language_(language) {}

    Rules &show(std::initializer_list<const char *> items, bool visible = true)
    {
        // A change carries either a visibility or a caption. The one not concerned stays nullopt,
        // so showing an item does not touch its text, and renaming it does not show it.
        for (const char *item : items)
            rules_.changes.push_back({item, visible, std::nullopt});
        return *this;
    }
    Rules &hide(std::initializer_list<const char *> items) { return show(items, false); }
    Rules &caption(std::initializer_list<const char *> items, const ThreeLanguageText &text)
    {
        return caption(items, inLanguage(text, language_));
    }
    Rules &caption(std::initializer_list<const char *> items, const QString &text)
    {
        for (const char *item : items)
            rules_.changes.push_back({item, std::nullopt, text});
        return *this;
    }
    MenuRules &result() { return rules_; }

  private:
    UiLanguage language_;
    MenuRules rules_;
};

// Subtype 3 gets the hourly items alone, 1 the operative and cycle items, 5 those two and the
// hourly ones. Subtype 6 has all of these and, with a month archive, the monthly items. Both the
// show and the hide are recorded, so earlier settings of these groups are replaced.
void mireldaSubtype(Rules &rules, const MenuFacts &facts)
{
    const bool operative = facts.DataSubtype != 3;
    const bool hourly = facts.DataSubtype >= 2;
    const bool cycle = facts.DataSubtype == 1 || facts.DataSubtype == 5 || facts.DataSubtype == 6;
    const bool monthly = (facts.DataSubtype == 4 || facts.DataSubtype == 6) && facts.MonthArchiveAvailable;
    rules.show(kOperative, operative).show(kOperativeComparison, operative);
    rules.show(kHourly, hourly).show(kCycle, cycle).show(kMonthly, monthly);
}

void mireldaRules(Rules &rules, const MenuFacts &facts)
{
    rules.show(kDailyAlarms).show(kStatic).show({"N10", "N12"}).show(kAccumulated);
    mireldaSubtype(rules, facts);
    // Has to follow the subtype rules, which it overrides: board 20 shows hourly items whatever
    // the subtype. Its cycle items serve the month archive, with the monthly caption and routine,
    // and are hidden when there is none.
    if (facts.BoardModel == 20) {
        rules.hide(kOperative).hide(kOperativeComparison).show(kHourly);
        rules.show(kCycle, facts.MonthArchiveAvailable);
        if (facts.MonthArchiveAvailable) {
            rules.caption(kCycle, kMonthlyCaption);
            rules.result().cycleRoutine = QString::fromLatin1(routine::Mesjac);
        }
    }
    if (facts.DataVersion > 37)
        rules.caption(kDailyAlarms, kAlarmSituations);
    // Comes after the board rules, so a device with IpServ set loses the cycle items even on board
    // 20 with a month archive.
    if (facts.IpServ) {
        rules.hide(kCycle).hide({"SecurityArchive", "PopSecurity", "PopMonthly"});
        rules.hide({"N8", "N21"}).hide(kAccumulated).hide(kCalibration).hide(kLiveWindows);
    }
    // Recorded for every board of this family: 26 and 29 show the two items, 25 and 30 hide them.
    rules.show({"N94", "N95"}, facts.BoardModel >= 26 && facts.BoardModel <= 29);
}

// Reverses much of the common part: calibration becomes visible, while the graphs, live windows,
// DayInfo, N62 and N63 are hidden again. The caption given to N21 there is replaced as well.
void controllerRules(Rules &rules)
{
    rules.show(kCalibration).show({"N2"});
    rules.hide(kOperative).hide(kStatic).hide({"N10", "DayInfo"}).hide(kAccumulated).hide(kCycle);
    rules.hide({"N62", "N63"}).hide(kDailyAlarms).hide(kGraphs).hide(kLiveWindows);
    rules.show(kHourly).caption({"N8", "N21"}, kFiveMinuteArchive);
}

} // namespace

MenuRules menuRulesFor(const MenuFacts &facts)
{
    Rules rules(facts.language);
    rules.result().cycleRoutine = QString::fromLatin1(routine::N53Click);
    // The starting point for all families. It must stay ahead of the switch, whose rules override
    // parts of it.
    rules.hide(kCalibration).show({"DayInfo", "N62", "N63", "N23"}).show(kLiveWindows).show(kGraphs);
    rules.caption({"N21"}, facts.instantCaption);
    switch (facts.family) {
    case FamilyCode::Tarvenix:
    case FamilyCode::TarvenixCalc:
        // The daily alarm view has nothing for these computers.
        rules.show(kStatic).show({"N10", "N12"}).show(kAccumulated).hide(kCycle).hide(kDailyAlarms);
        rules.show(kHourly).caption(kHourly, kHourlyCaption);
        break;
    case FamilyCode::MireldaProtocol:
        mireldaRules(rules, facts);
        break;
    case FamilyCode::Cosvari:
        rules.show(kCycle).show(kHourly);
        break;
    case FamilyCode::PelmarkController:
        controllerRules(rules);
        break;
    }
    // result() returns a reference, so a plain return would copy the list; the builder is not used
    // afterwards.
    return std::move(rules.result());
}

std::span<const char *const> menuRuleItems() { return kRuleItems; }

MenuFacts menuFactsOf(const ViewerState &state, const QString &instantCaption)
{
    MenuFacts facts;
    facts.family = state.context.DeviceFamily;
    facts.BoardModel = state.context.BoardModel;
    facts.DataVersion = state.context.DataVersion;
    facts.DataSubtype = state.context.DataSubtype;
    facts.MonthArchiveAvailable = state.context.MonthArchiveAvailable;
    facts.IpServ = state.context.IpServ;
    facts.language = state.Language;
    facts.instantCaption = instantCaption;
    return facts;
}

// Maps a view kind to the letter the given family uses, so that a view can be kept when the device
// changes. The way back is not exact: 'k' and 'r' both become 'H' for the controller, and 'H'
// becomes 'h' for the Mirelda family. Kinds without a counterpart, and all kinds for other
// families, pass unchanged.
char kindForFamily(char kind, FamilyCode family)
{
    if (family == FamilyCode::MireldaProtocol) {
        switch (kind) {
        case 'A': return 'a';
        case 'D': return 'd';
        case 'H': return 'h';
        case 'U': return 'u';
        default: return kind;
        }
    }
    if (family == FamilyCode::PelmarkController) {
        switch (kind) {
        case 'a': return 'A';
        case 'd': return 'D';
        case 'h':
        case 'k':
        case 'r': return 'H';
        case 'u': return 'U';
        default: return kind;
        }
    }
    return kind;
}

QString pipeStatusText(FamilyCode family, int computer, int run, const QString &flowmeterAbbr, int dataVersion,
                       int boardModel, const QString &pipeName)
{
    const QString name = QLatin1Char('\'') + pipeName + QLatin1Char('\'');
    switch (family) {
    // Computer 3, run 2, abbreviation "X", version 38, board 21 and pipe "P" give "MR 3 2,X v.38,
    // pl.21,'P'". The other families show neither version nor board.
    case FamilyCode::MireldaProtocol:
        return QStringLiteral("MR %1 %2,%3 v.%4, pl.%5,%6")
            .arg(computer)
            .arg(run)
            .arg(flowmeterAbbr)
            .arg(dataVersion)
            .arg(boardModel)
            .arg(name);
    // The controller is named by its number alone; run, flowmeter and pipe name are left out.
    case FamilyCode::PelmarkController:
        return QStringLiteral("Контр. %1").arg(computer);
    case FamilyCode::Cosvari:
        return QStringLiteral("CV %1 %2,%3,%4").arg(computer).arg(run).arg(flowmeterAbbr, name);
    case FamilyCode::Tarvenix:
    case FamilyCode::TarvenixCalc:
        break;
    }
    return QStringLiteral("TV %1 %2,%3,%4").arg(computer).arg(run).arg(flowmeterAbbr, name);
}

} // namespace qm::viewer
