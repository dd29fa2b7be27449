// The view menu by device family as a golden table written from the rules: the
// items hidden and the captions changed when every item was shown before; the
// kinds a family turns into its own; the status bar's text.
#include "viewer/core/menurules.h"
#include "viewer/core/viewmenu.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>

namespace qm::viewer {
namespace {

// What the user would see after the rules: the hidden items in sorted order, and the last caption
// given to each item. Items the rules leave alone appear in neither.
struct Applied {
    QStringList hidden;
    std::map<QString, QString> captions;
};

// The rules applied to a menu whose items were all shown.
Applied apply(const MenuRules &rules)
{
    // A map keeps one state for each item, so when rules name an item twice the later one wins:
    // hidden first and shown later counts as shown.
    std::map<QString, bool> visible;
    Applied applied;
    for (const MenuChange &change : rules.changes) {
        // Visibility and caption are separately optional. A change may carry both, and a missing
        // one must not reset what an earlier change set.
        if (change.visible)
            visible[QLatin1String(change.item)] = *change.visible;
        if (change.caption)
            applied.captions[QLatin1String(change.item)] = *change.caption;
    }
    for (const auto &[item, shown] : visible) {
        if (!shown)
            applied.hidden.append(item);
    }
    applied.hidden.sort();
    return applied;
}

// Works on a copy, so the shared groups of the table stay as they are. Repeated names are kept,
// while the applied list holds each item once; an expectation that names an item twice therefore
// fails.
QStringList sorted(QStringList items)
{
    items.sort();
    return items;
}

const QString kInstant = QStringLiteral("Мгновенные значения");

// The instant caption is an input to the rules, so the table can tell the families that pass it on
// to N21 from the one that replaces it.
MenuFacts facts(FamilyCode family, int subtype = 0)
{
    MenuFacts made;
    made.family = family;
    made.DataSubtype = subtype;
    made.instantCaption = kInstant;
    return made;
}

// Each expectation is the full list of hidden items, so a row fails both when an item is wrongly
// hidden and when one is wrongly left visible.
TEST(ViewerMenus, VisibleItemsAndCaptionsByFamily)
{
    const QStringList calibration{"CalibrationQuality", "PopCalibration"};
    const QStringList cycle{"N53", "N54"}, monthly{"MonthlyData", "PopMonthly"}, gas{"N94", "N95"};
    const QStringList operative{"N4", "N17", "N56"}, hourly{"N50", "N45"};
    // The extra change is optional; calling an empty std::function would throw, hence the test
    // before the call.
    const auto mr = [](int subtype, std::function<void(MenuFacts &)> more = {}) {
        MenuFacts made = facts(FamilyCode::MireldaProtocol, subtype);
        if (more)
            more(made);
        return made;
    };
    // Subtype 0 hides the hourly and cycle items, 1 shows the cycle, 2 shows the hourly ones, and
    // 5 and 6 show both. A monthly archive brings the monthly items back on subtypes 4 and 6. The
    // network server takes away the cycle items that subtype 5 alone would show, and hides N21
    // although it still gets a caption.
    const struct {
        const char *name;
        MenuFacts facts;
        QStringList hidden;
        std::map<QString, QString> captions;
        const char *cycleRoutine;
    } cases[] = {
        {"TV", facts(FamilyCode::Tarvenix), calibration + cycle + QStringList{"DailyAlarmData", "PopDailyAlarms"},
         {{"N21", kInstant}, {"N50", "Почасовые"}, {"N45", "Почасовые"}}, "N53Click"},
        {"MR 0", mr(0), calibration + hourly + cycle + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 1", mr(1), calibration + hourly + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 2", mr(2), calibration + cycle + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 3", mr(3), calibration + operative + cycle + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 4", mr(4), calibration + cycle + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 4, monthly archive", mr(4, [](MenuFacts &f) { f.MonthArchiveAvailable = true; }), calibration + cycle + gas,
         {{"N21", kInstant}}, "N53Click"},
        {"MR 5", mr(5), calibration + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 6", mr(6), calibration + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR 6, monthly archive", mr(6, [](MenuFacts &f) { f.MonthArchiveAvailable = true; }), calibration + gas,
         {{"N21", kInstant}}, "N53Click"},
        {"MR board 20", mr(0, [](MenuFacts &f) { f.BoardModel = 20; }),
         calibration + operative + cycle + monthly + gas, {{"N21", kInstant}}, "N53Click"},
        {"MR board 20, monthly archive",
         mr(0, [](MenuFacts &f) {
             // On board 20 the monthly archive does not bring back the monthly items. It shows the
             // cycle pair N53 and N54 instead, under the caption "Месячные" and with the routine
             // "Mesjac".
             f.BoardModel = 20;
             f.MonthArchiveAvailable = true;
         }),
         calibration + operative + monthly + gas,
         {{"N21", kInstant}, {"N53", "Месячные"}, {"N54", "Месячные"}}, "Mesjac"},
        {"MR version 38", mr(2, [](MenuFacts &f) { f.DataVersion = 38; }), calibration + cycle + monthly + gas,
         {{"N21", kInstant}, {"DailyAlarmData", "Аварийные ситуации"}, {"PopDailyAlarms", "Аварийные ситуации"}},
         "N53Click"},
        {"MR served by the network server", mr(5, [](MenuFacts &f) { f.IpServ = true; }),
         calibration + monthly + gas + cycle +
             QStringList{"SecurityArchive", "PopSecurity", "N8", "N21", "N47", "N48", "OperMgn", "OperHour"},
         {{"N21", kInstant}}, "N53Click"},
        {"MR board 27", mr(5, [](MenuFacts &f) { f.BoardModel = 27; }), calibration + monthly, {{"N21", kInstant}},
         "N53Click"},
        {"CV", facts(FamilyCode::Cosvari), calibration, {{"N21", kInstant}}, "N53Click"},
        {"CH", facts(FamilyCode::PelmarkController),
         QStringList{"N4", "N17", "N7", "N20", "N10", "DayInfo", "N47", "N48", "N53", "N54", "N62", "N63",
                     "DailyAlarmData", "PopDailyAlarms", "N_Graf1", "N_Graf", "OperMgn", "OperHour"},
         {{"N21", "Архив 5 мин. данных"}, {"N8", "Архив 5 мин. данных"}}, "N53Click"},
    };
    // Collects the items the window resets on each selection, for the check at the end of the
    // loop.
    QStringList startedFromStart;
    for (const char *item : menuRuleItems())
        startedFromStart.append(QLatin1String(item));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MenuRules rules = menuRulesFor(c.facts);
        const Applied applied = apply(rules);
        EXPECT_EQ(applied.hidden, sorted(c.hidden));
        EXPECT_EQ(applied.captions, c.captions);
        EXPECT_EQ(rules.cycleRoutine, QLatin1String(c.cycleRoutine));
        // An item a rule sets but the window does not reset would keep what the
        // pipe selected before gave it.
        for (const MenuChange &change : rules.changes)
            EXPECT_TRUE(startedFromStart.contains(QLatin1String(change.item))) << change.item;
    }
}

TEST(ViewerMenus, CaptionsInTheOtherLanguages)
{
    MenuFacts tv = facts(FamilyCode::Tarvenix);
    tv.language = UiLanguage::Ukrainian;
    // The last letter is U+0069, the Latin "i". The Cyrillic letter looks the same but would not
    // compare equal. If the caption were missing, at() would throw and the test would fail there.
    EXPECT_EQ(apply(menuRulesFor(tv)).captions.at(QStringLiteral("N50")), QStringLiteral(u"Годинн\u0069"));
    MenuFacts ch = facts(FamilyCode::PelmarkController);
    ch.language = UiLanguage::English;
    EXPECT_EQ(apply(menuRulesFor(ch)).captions.at(QStringLiteral("N8")), QStringLiteral("Archiv of 5 min data"));
}

TEST(ViewerMenus, FamiliesTurnTheShownKindIntoTheirOwn)
{
    // Case carries meaning: Mirelda turns 'H' into 'h', while the Pelmark controller turns 'k' and
    // 'r' into 'H'. Kinds without a rule come back unchanged, as 'M' and the Tarvenix 'H' do.
    const struct {
        char kind;
        FamilyCode family;
        char expected;
    } cases[] = {
        {'H', FamilyCode::MireldaProtocol, 'h'}, {'A', FamilyCode::MireldaProtocol, 'a'},
        {'M', FamilyCode::MireldaProtocol, 'M'}, {'k', FamilyCode::PelmarkController, 'H'},
        {'r', FamilyCode::PelmarkController, 'H'}, {'u', FamilyCode::PelmarkController, 'U'},
        {'H', FamilyCode::Tarvenix, 'H'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kindForFamily(c.kind, c.family), c.expected) << c.kind << int(c.family);
}

TEST(ViewerMenus, StatusBarTextByFamily)
{
    const QString name = QStringLiteral("Нитка 1");
    const QString dp = QStringLiteral("dP");
    EXPECT_EQ(pipeStatusText(FamilyCode::Tarvenix, 5, 1, dp, 0, 0, name), QStringLiteral("TV 5 1,dP,'Нитка 1'"));
    EXPECT_EQ(pipeStatusText(FamilyCode::MireldaProtocol, 9, 2, dp, 25, 7, name),
              QStringLiteral("MR 9 2,dP v.25, pl.7,'Нитка 1'"));
    // The 12 is passed but must not appear, as only the Mirelda text shows version and board. The
    // controller text below likewise drops the run, the 70 and the name.
    EXPECT_EQ(pipeStatusText(FamilyCode::Cosvari, 10, 3, dp, 12, 0, name), QStringLiteral("CV 10 3,dP,'Нитка 1'"));
    EXPECT_EQ(pipeStatusText(FamilyCode::PelmarkController, 7, 1, dp, 70, 0, name), QStringLiteral("Контр. 7"));
}

// The items the opening leaves disabled.
QStringList disabledBy(const ViewMenuOpening &opening)
{
    // As in apply, the last entry for an item wins and an item without an entry counts as enabled.
    // The map's order makes the result sorted, which the comparisons with sorted() need.
    std::map<QString, bool> enabled;
    for (const ItemEnabling &entry : opening.enabling)
        enabled[QLatin1String(entry.item)] = entry.enabled;
    QStringList disabled;
    for (const auto &[item, on] : enabled) {
        if (!on)
            disabled.append(item);
    }
    return disabled;
}

// Sets the language and its table of texts together; a state with just one of them changed could
// mix languages.
ViewerState openingState(UiLanguage language = UiLanguage::Russian)
{
    ViewerState state;
    state.Language = language;
    state.texts = InitLanguageTexts(language);
    return state;
}

TEST(ViewerMenus, OpeningTheMenuWithMarksOrAnObject)
{
    ViewerState state = openingState();
    EXPECT_TRUE(disabledBy(viewMenuOpening(state, false)).isEmpty());

    // The two marks differ in their first value, so they are two separate entries and the menu
    // opens with more than one.
    state.pipe.marks.toggle({1, QDate(2025, 6, 15), 25, false});
    state.pipe.marks.toggle({2, QDate(2025, 6, 15), 25, false});
    EXPECT_EQ(disabledBy(viewMenuOpening(state, false)),
              sorted({"N1", "N16", "N17", "N18", "N19", "N20", "N21", "PopList1Separator", "N45", "N48", "N53", "N54",
                      "PopDailyAlarms", "PopCalibration", "PopMonthly", "N_Graf1", "N_Graf", "Excel1"}));

    // The marks go first, so the next list shows the effect of the object alone: N1 and Excel1 are
    // enabled again, while Alarms and N7 are now disabled.
    state.pipe.marks.clear();
    state.pipe.ObjectSelected = true;
    EXPECT_EQ(disabledBy(viewMenuOpening(state, false)),
              sorted({"N18", "N19", "N20", "N21", "PopList1Separator", "Alarms", "Interventions", "N7", "N8",
                      "N1Separator1", "N10", "N47", "N48", "N53", "N54"}));
}

TEST(ViewerMenus, TheReportItemAndTheDifferentialPressureCaptions)
{
    // For an object, the hourly and cycle kinds give the object report whatever the day mode, but
    // kind 'd' keeps the daily one. A range outranks day mode: Cosvari 'd' with both reads "Report
    // for period". The controller's 'H' and 'D' give the passport, even with a range.
    const struct {
        UiLanguage language;
        FamilyCode family;
        char kind;
        bool dayMode;
        bool range;
        const char16_t *report;
        // Stands last with a default, so that rows without an object can leave it out.
        bool object = false;
    } cases[] = {
        {UiLanguage::Russian, FamilyCode::Tarvenix, 'd', true, false, u"Отчет за сутки"},
        // The hourly, operative and cycle views of a month and of an object.
        {UiLanguage::Russian, FamilyCode::MireldaProtocol, 'h', true, false, u"Отчет за сутки"},
        {UiLanguage::Russian, FamilyCode::MireldaProtocol, 'r', false, true, u"Отчет"},
        {UiLanguage::Ukrainian, FamilyCode::Cosvari, 'k', true, false, u"Звiт по об'екту", true},
        {UiLanguage::Russian, FamilyCode::MireldaProtocol, 'h', false, false, u"Отчет по объекту", true},
        {UiLanguage::Russian, FamilyCode::MireldaProtocol, 'd', true, false, u"Отчет за сутки", true},
        {UiLanguage::Russian, FamilyCode::MireldaProtocol, 'd', false, false, u"Отчет за месяц"},
        {UiLanguage::English, FamilyCode::Cosvari, 'd', true, true, u"Report for period"},
        {UiLanguage::Ukrainian, FamilyCode::PelmarkController, 'M', true, false, u"Звiт"},
        {UiLanguage::Russian, FamilyCode::PelmarkController, 'H', true, false, u"Печать паспорта"},
        {UiLanguage::English, FamilyCode::PelmarkController, 'D', true, true, u"Passport printing"},
    };
    for (const auto &c : cases) {
        // The trace shows the expected caption, which several rows share; the family and kind tell
        // them apart.
        SCOPED_TRACE(QString::fromUtf16(c.report).toStdString());
        ViewerState state = openingState(c.language);
        state.context.DeviceFamily = c.family;
        state.view.CurDataKind = c.kind;
        // Day and month mode are kept opposite, so exactly one is set; the range is a separate
        // argument.
        state.view.DayMode = c.dayMode;
        state.view.MonthMode = !c.dayMode;
        state.pipe.ObjectSelected = c.object;
        EXPECT_EQ(viewMenuOpening(state, c.range).reportCaption, QString::fromUtf16(c.report));
    }
    ViewerState state = openingState(UiLanguage::English);
    EXPECT_EQ(viewMenuOpening(state, false).dpComparisonCaption, QStringLiteral("dP comparison"));
    EXPECT_EQ(viewMenuOpening(state, false).dpGraphCaption, QStringLiteral("dP"));
    // The checks above ran with the default, which gives the dP captions; clearing the flag
    // changes both captions to the flow rate.
    state.context.DpFlowmeter = false;
    EXPECT_EQ(viewMenuOpening(state, false).dpComparisonCaption, QStringLiteral("Flow rate comparison under WC"));
    EXPECT_EQ(viewMenuOpening(state, false).dpGraphCaption, QStringLiteral("Flow rate under WC"));
}

} // namespace
} // namespace qm::viewer
