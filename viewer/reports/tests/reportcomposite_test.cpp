/*
 * Checks which report forms composeReport picks for a pipe, in what order and orientation, and
 * when pipeHasReportForm refuses one. The main test starts each case from the same commercial
 * pipe, applies the case's change and compares the whole ordered list of forms. Further tests pin
 * the form table beneath it: reportFormForSlot gives a slot's own entry, while reportBodyForSlot
 * also falls back from an empty odd slot to the even one below. The expected forms fit one
 * numbering: 30 for month mode, 10 per MeterKind, 2 per DensityInput and 1 for calorific forms
 * with Tsg.
 */
#include "viewer/reports/reportcomposite.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm::viewer::reports {
namespace {

using namespace Qt::StringLiterals;

// A pipe of family 2 with its mgnov and stat rows, and the lists found full.
ViewerState commercialPipe(char kind)
{
    ViewerState state;
    state.context.DeviceFamily = FamilyCode::MireldaProtocol;
    // Below 37 and 38, the versions whose cases add TQAvSit and TQAvPr, so the base pipe prints no
    // alarm situations unless a case raises it.
    state.context.DataVersion = 30;
    // Board 12 leaves the body to the form table; cases with boards 26 to 29 set their number to
    // reach the rules for those boards.
    state.context.BoardModel = 12;
    state.reports.CommercialHeader = true;
    // With both flags off TQAv and TQVm are expected. Setting both drops the two lists, but
    // TFooter stays.
    state.reports.NoAlarms = false;
    state.reports.NoInterventions = false;
    state.view.CurDataKind = kind;
    return state;
}

// One change to the base pipe and the exact result it must give. Rows that leave out landscape
// expect portrait through the member's default.
struct CompositeCase {
    const char *name;
    char kind;
    // Left empty where the base pipe already is the case. Calling an empty std::function throws
    // std::bad_function_call, so the loop tests it first.
    std::function<void(ViewerState &)> set;
    // Compared as a list, so order counts as well as membership; an empty list means that nothing
    // is printed.
    QStringList forms;
    bool landscape = false;
};

// MeterKind 1 moves the slot up by ten: on board 12 the body goes from slot 0, TQR, to slot 10,
// TQR1. The board is passed along because the same counter prints other bodies on board 27.
void counter(ViewerState &s, int board)
{
    s.context.MeterKind = 1;
    s.context.BoardModel = board;
}

// Sets the flags cumulatively: 2 gives bits 1 and 2 without bit 3, and 0 clears all three. On a
// daily counter of board 27, three bits select TQRep_Energy, two TQRep_Energy2 and none
// TQRScM_SCH.
void energyBits(ViewerState &s, int bits)
{
    s.context.Cmd8b96Bit1 = bits >= 1;
    s.context.Cmd8b96Bit2 = bits >= 2;
    s.context.Cmd8b96Bit3 = bits >= 3;
}

// Has to stay above kCases: both are filled at start-up in order of definition, and report()
// copies this list while kCases is being built.
const QStringList kLists{u"TQAv"_s, u"TQVm"_s, u"TFooter"_s};

// Takes head by value because it is extended and returned. A head of THeadF and TQR becomes five
// names, ending in the two lists and the footer.
QStringList report(QStringList head, const QStringList &tail = kLists)
{
    return head << tail;
}

// The body comes from the slot unless a board, B65 or direct and reverse rule steps in. For
// example, DensityInput 1 with calorific forms and Tsg is 2 + 1, slot 3, TQR_PLTsg.
const CompositeCase kCases[] = {
    // Flow reports of daily data.
    {"counter on board 12", 'd', [](ViewerState &s) { counter(s, 12); }, report({u"THeadF"_s, u"TQR1"_s})},
    {"counter on board 12 with totals", 'd',
     [](ViewerState &s) {
         counter(s, 12);
         s.context.NakEnabled = true;
     },
     report({u"THeadF"_s, u"TQR1"_s, u"TQNak"_s})},
    {"empty lists left out",
     'd',
     [](ViewerState &s) {
         counter(s, 12);
         s.reports.NoAlarms = s.reports.NoInterventions = true;
     },
     {u"THeadF"_s, u"TQR1"_s, u"TFooter"_s}},
    {"Tarvenix family header", 'd', [](ViewerState &s) { s.context.DeviceFamily = FamilyCode::TarvenixCalc; },
     report({u"THeadTV"_s, u"TQR"_s})},
    {"short header without mgnov", 'd', [](ViewerState &s) { s.reports.CommercialHeader = false; },
     report({u"THsh"_s, u"TQR"_s})},
    {"board 27 counter, 3 bits", 'd',
     [](ViewerState &s) {
         counter(s, 27);
         energyBits(s, 3);
     },
     report({u"THeadF"_s, u"TQRep_Energy"_s})},
    {"board 27 counter, 2 bits", 'd',
     [](ViewerState &s) {
         counter(s, 27);
         energyBits(s, 2);
     },
     report({u"THeadF"_s, u"TQRep_Energy2"_s})},
    {"board 27 counter, no bits", 'd', [](ViewerState &s) { counter(s, 27); }, report({u"THeadF"_s, u"TQRScM_SCH"_s})},
    {"board 28 orifice, 1 bit", 'd',
     [](ViewerState &s) {
         s.context.BoardModel = 28;
         energyBits(s, 1);
     },
     report({u"THeadF"_s, u"TQRepEnergyDiaf1"_s})},
    {"B65 orifice with density", 'd',
     [](ViewerState &s) {
         // DensityInput 2 alone would mean slot 4, TQR_PL. The B65 flag brings back plain TQR and
         // adds TQNak, though the case does not set NakEnabled.
         s.context.B65Flag = true;
         s.context.DensityInput = 2;
     },
     report({u"THeadF"_s, u"TQR"_s, u"TQNak"_s})},
    {"direct and reverse counter", 'd',
     [](ViewerState &s) {
         counter(s, 12);
         // On a counter this replaces the table's TQR1 and adds TQNak; the next case sets the same
         // flag on an orifice pipe and the body stays TQR.
         s.context.DirectReverseMode = true;
     },
     report({u"THeadF"_s, u"TQRScM_OSTREV"_s, u"TQNak"_s})},
    {"direct and reverse orifice keeps the table", 'd', [](ViewerState &s) { s.context.DirectReverseMode = true; },
     report({u"THeadF"_s, u"TQR"_s})},
    {"calorific needs Tsg", 'd',
     [](ViewerState &s) {
         // TsgOption is not set here, so the calorific flag does not add its 1 and the body stays
         // at slot 2.
         s.context.DensityInput = 1;
         s.context.CalorificForms = true;
     },
     report({u"THeadF"_s, u"TQR_PL"_s})},
    {"calorific with Tsg", 'd',
     [](ViewerState &s) {
         s.context.DensityInput = 1;
         s.context.CalorificForms = true;
         s.settings.TsgOption = 1;
     },
     report({u"THeadF"_s, u"TQR_PLTsg"_s})},
    {"empty calorific slot 5 prints TQR_PL", 'd',
     [](ViewerState &s) {
         // 2 * 2 + 1 is slot 5, which has no form, so slot 4 supplies the body.
         s.context.DensityInput = 2;
         s.context.CalorificForms = true;
         s.settings.TsgOption = 1;
     },
     report({u"THeadF"_s, u"TQR_PL"_s})},
    {"empty calorific slot 21 prints TQR", 'd',
     [](ViewerState &s) {
         // MeterKind 2 starts at slot 20; the calorific step makes 21, which is empty and falls
         // back to 20.
         s.context.MeterKind = 2;
         s.context.CalorificForms = true;
         s.settings.TsgOption = 1;
     },
     report({u"THeadF"_s, u"TQR"_s})},
    {"counter with mass input has no body", 'd',
     [](ViewerState &s) {
         counter(s, 12);
         // 10 + 2 * 3 is slot 16, empty and even, so there is nothing to fall back to. The header
         // and the lists are still composed; refusing a pipe is the job of pipeHasReportForm.
         s.context.DensityInput = 3;
     },
     report({u"THeadF"_s})},
    {"version 38: alarm situations", 'd', [](ViewerState &s) { s.context.DataVersion = 38; },
     report({u"THeadF"_s, u"TQR"_s, u"TQAvSit"_s, u"TQAvPr"_s})},
    {"version 38 without daily alarms", 'd',
     [](ViewerState &s) {
         s.context.DataVersion = 38;
         s.dailyAlarms.NoDailyAlarms = true;
     },
     report({u"THeadF"_s, u"TQR"_s})},
    {"version 37 on board B needs B163 for daily data", 'd',
     [](ViewerState &s) {
         // At version 37 the board decides. Daily data on board 26 needs B163ModeFlag, which also
         // brings TQNak; hourly data on board 27 gets the situations without it, and hourly data
         // on board 12 gets none.
         s.context.DataVersion = 37;
         s.context.BoardModel = 26;
     },
     report({u"THeadF"_s, u"TQR"_s})},
    {"version 37 on board B with B163", 'd',
     [](ViewerState &s) {
         s.context.DataVersion = 37;
         s.context.BoardModel = 26;
         s.context.B163ModeFlag = true;
     },
     report({u"THeadF"_s, u"TQR"_s, u"TQNak"_s, u"TQAvSit"_s, u"TQAvPr"_s})},
    {"Cosvari totals with SutAv", 'd',
     [](ViewerState &s) {
         // This family prints its totals as TQNakCV and needs SutAvOption besides NakEnabled.
         // Without the option the next case has no totals at all, not even TQNak.
         s.context.DeviceFamily = FamilyCode::Cosvari;
         s.context.NakEnabled = true;
         s.settings.SutAvOption = true;
     },
     report({u"THeadF"_s, u"TQR"_s, u"TQNakCV"_s})},
    {"Cosvari without SutAv", 'd',
     [](ViewerState &s) {
         s.context.DeviceFamily = FamilyCode::Cosvari;
         s.context.NakEnabled = true;
     },
     report({u"THeadF"_s, u"TQR"_s})},
    {"ICs: no density, no totals", 'd',
     [](ViewerState &s) {
         // Each setting after this one would otherwise change the report: DensityInput 3 the body,
         // NakEnabled the totals, version 38 the situations. ICsOption overrides all three and
         // takes the short header although CommercialHeader is set.
         s.settings.ICsOption = true;
         s.context.DensityInput = 3;
         s.context.NakEnabled = true;
         s.context.DataVersion = 38;
     },
     report({u"THsh"_s, u"TQR"_s})},
    {"ICs calorific counter", 'd',
     [](ViewerState &s) {
         s.settings.ICsOption = true;
         // The three energy bits on board 27 would give TQRep_Energy, but ICs goes by the table.
         // The calorific step still counts: 10 + 1 is slot 11, TQR1_PLTsg.
         counter(s, 27);
         energyBits(s, 3);
         s.context.CalorificForms = true;
         s.settings.TsgOption = 1;
     },
     report({u"THsh"_s, u"TQR1_PLTsg"_s})},
    // Operative, cycle and hourly data.
    {"board 27 counter hourly, 3 bits", 'r',
     [](ViewerState &s) {
         counter(s, 27);
         energyBits(s, 3);
     },
     report({u"THeadF"_s, u"TQRep_Energy"_s})},
    {"board 27 counter hourly, 2 bits", 'r',
     [](ViewerState &s) {
         counter(s, 27);
         energyBits(s, 2);
     },
     report({u"THeadF"_s, u"TQRep_Energy2"_s})},
    {"board 27 counter hourly, no bits", 'r', [](ViewerState &s) { counter(s, 27); }, report({u"THeadF"_s, u"TQR1"_s})},
    {"board 27 counter month, 1 bit", 'h',
     [](ViewerState &s) {
         // One bit is enough for a month energy form. With no bits the hourly counter of this
         // board returns to the table's TQR1, unlike daily data, which has TQRScM_SCH.
         counter(s, 27);
         energyBits(s, 1);
         s.view.MonthMode = true;
     },
     report({u"THeadF"_s, u"TQRepMEnSch1"_s})},
    {"board 29 orifice month, no bits", 'k',
     [](ViewerState &s) {
         // With no energy bits the table decides: 30 for the month alone gives TQRM.
         s.context.BoardModel = 29;
         s.view.MonthMode = true;
     },
     report({u"THeadF"_s, u"TQRM"_s})},
    {"board 29 orifice month, 2 bits", 'k',
     [](ViewerState &s) {
         s.context.BoardModel = 29;
         energyBits(s, 2);
         s.view.MonthMode = true;
     },
     report({u"THeadF"_s, u"TQRepMEnDiaf2"_s})},
    {"orifice, density 3, month: slot 36", 'r',
     [](ViewerState &s) {
         s.context.DensityInput = 3;
         s.view.MonthMode = true;
     },
     report({u"THeadF"_s, u"TQRM_RFT"_s})},
    {"B65 does not change hourly bodies", 'r',
     [](ViewerState &s) {
         counter(s, 12);
         s.context.B65Flag = true;
     },
     report({u"THeadF"_s, u"TQR1"_s, u"TQNak"_s})},
    {"ICs month counter", 'h',
     [](ViewerState &s) {
         s.settings.ICsOption = true;
         counter(s, 12);
         // Would lead to slot 42, TQRScM_PL; ICs drops the density input, so slot 40 gives TQScM.
         s.context.DensityInput = 1;
         s.view.MonthMode = true;
     },
     report({u"THsh"_s, u"TQScM"_s})},
    {"version 37 on board B hourly without B163", 'r',
     [](ViewerState &s) {
         s.context.DataVersion = 37;
         s.context.BoardModel = 27;
     },
     report({u"THeadF"_s, u"TQR"_s, u"TQAvSit"_s, u"TQAvPr"_s})},
    {"version 37 on board 12 hourly", 'r', [](ViewerState &s) { s.context.DataVersion = 37; },
     report({u"THeadF"_s, u"TQR"_s})},
    // Event lists and values.
    {"alarms", 'a', {}, {u"THeadF"_s, u"TQAv"_s, u"TFooter"_s}},
    {"alarms with the short header",
     'a',
     [](ViewerState &s) { s.reports.CommercialHeader = false; },
     {u"THsh"_s, u"TQAv"_s, u"TFooter"_s}},
    {"security archive", 'b', {}, {u"THeadF"_s, u"TQBezop"_s, u"TFooter"_s}},
    {"interventions", 'u', {}, {u"THeadF"_s, u"TQVm"_s, u"TFooter"_s}},
    {"instantaneous values", 'c', {}, {u"ThMgn"_s, u"TQMgnOper"_s, u"TFooter"_s}},
    // Daily alarm data, by the view that ran.
    {"daily alarms without mgnov",
     'L',
     [](ViewerState &s) {
         // The view is set as well, so the empty result comes from the missing header flag alone:
         // the next case has the same view and prints three forms.
         s.reports.CommercialHeader = false;
         s.dailyAlarms.viewRan = DailyAlarmView::DayAlarm38;
     },
     {}},
    {"daily alarms after sutavar38",
     'L',
     [](ViewerState &s) { s.dailyAlarms.viewRan = DailyAlarmView::DayAlarm38; },
     {u"THsh"_s, u"TQAvSit"_s, u"TFooter"_s}},
    {"daily alarms after sutavar36",
     'L',
     [](ViewerState &s) { s.dailyAlarms.viewRan = DailyAlarmView::DayAlarm36; },
     {u"THsh"_s, u"TQDayAvar36"_s, u"TFooter"_s},
     true},
    {"daily alarms after sutavar",
     'L',
     [](ViewerState &s) { s.dailyAlarms.viewRan = DailyAlarmView::DayAlarm; },
     {u"THsh"_s, u"TSutAv"_s, u"TFooter"_s}},
    {"daily alarms after sutavarCS",
     'L',
     [](ViewerState &s) { s.dailyAlarms.viewRan = DailyAlarmView::DayAlarmCS; },
     {u"THsh"_s, u"TSutAv"_s, u"TFooter"_s}},
    {"daily alarms, no view ran", 'L', {}, {u"THsh"_s, u"TFooter"_s}},
    // The chromatograph controller.
    {"controller diagnostics", 'A', {}, {u"TQAv23"_s}},
    {"controller interventions", 'U', {}, {u"TQVm23"_s}},
    {"controller hourly data", 'H', {}, {u"TQSH23"_s}, true},
    {"5-minute passport", 'M', [](ViewerState &s) { s.reports.ChromPassportChosen = true; }, {u"TQPasport"_s}},
    {"5-minute summary passport",
     'M',
     [](ViewerState &s) {
         // Choosing the passport replaces the landscape table with a portrait form, and report 10
         // selects the summary variant. Report 11 has no passport, yet prints the table when none
         // is chosen.
         s.reports.ChromPassportChosen = true;
         s.context.ChromReport = 10;
     },
     {u"TQPasportD"_s}},
    {"5-minute passport of report 11",
     'M',
     [](ViewerState &s) {
         s.reports.ChromPassportChosen = true;
         s.context.ChromReport = 11;
     },
     {}},
    {"5-minute data table", 'M', [](ViewerState &s) { s.context.ChromReport = 11; }, {u"TQSH23"_s}, true},
    {"daily certificate", 'D', {}, {u"TQD23"_s}, true},
    {"daily passport", 'D', [](ViewerState &s) { s.reports.ChromPassportChosen = true; }, {u"TQPasport"_s}},
    {"daily summary certificate", 'D', [](ViewerState &s) { s.context.ChromReport = 1; }, {u"TQSertifD"_s}},
    {"daily summary passport",
     'D',
     [](ViewerState &s) {
         // For daily data the summary passport is reached with report 5, while report 11 prints
         // nothing.
         s.reports.ChromPassportChosen = true;
         s.context.ChromReport = 5;
     },
     {u"TQPasportD"_s}},
    {"daily data of report 11", 'D', [](ViewerState &s) { s.context.ChromReport = 11; }, {}},
    // Kinds without forms.
    {"monthly data", 'p', {}, {}},
    {"static parameters", 's', {}, {}},
    {"no view", 'x', {}, {}},
};

TEST(ReportComposite, FormsAndOrientationByKindAndPipe)
{
    // Every row gets a fresh pipe, so no change leaks into the next one, and EXPECT lets the
    // remaining rows run after a mismatch.
    for (const CompositeCase &c : kCases) {
        ViewerState state = commercialPipe(c.kind);
        if (c.set)
            c.set(state);
        const ReportComposition job = composeReport(state);
        EXPECT_EQ(job.forms, c.forms) << c.name << ": " << job.forms.join(u' ').toStdString();
        EXPECT_EQ(job.landscape, c.landscape) << c.name;
    }
}

// The table as filled, slot by slot; null where a slot has no form of its own.
TEST(ReportComposite, FormTableSlotBySlot)
{
    // Six blocks of ten: MeterKind 0, 1 and 2, then the same three for month mode. Within a block
    // even slots go by density input and odd ones are their calorific variants, so slot 36 is 30 +
    // 2 * 3, TQRM_RFT.
    const char *const expected[kReportFormSlots] = {
        "TQR",       "TQR_PLTsg",    "TQR_PL",     "TQR_PLTsg",  "TQR_PL",     nullptr,      "TQR_RFT",
        nullptr,     "TQR_RFTPL",    nullptr,      "TQR1",       "TQR1_PLTsg", "TQR1_PL",    "TQR1_PLTsg",
        "TQR1_PL",   nullptr,        nullptr,      nullptr,      nullptr,      nullptr,      "TQR",
        nullptr,     "TQR_PL",       nullptr,      "TQR_PL",     nullptr,      "TQR_RFT",    nullptr,
        "TQR_RFTPL", nullptr,        "TQRM",       "TQRM_PLTsg", "TQRM_PL",    "TQRM_PLTsg", "TQRM_PL",
        nullptr,     "TQRM_RFT",     nullptr,      "TQRM_RFTPL", nullptr,      "TQScM",      "TQRScM_PLTsg",
        "TQRScM_PL", "TQRScM_PLTsg", "TQRScM_PL",  nullptr,      nullptr,      nullptr,      nullptr,
        nullptr,     "TQRM",         nullptr,      "TQRM_PL",    nullptr,      "TQRM_PL",    nullptr,
        "TQRM_RFT",  nullptr,        "TQRM_RFTPL", nullptr,
    };
    for (int slot = 0; slot < kReportFormSlots; ++slot) {
        const char *form = reportFormTable()[std::size_t(slot)];
        // Converting to QString compares text instead of addresses and turns a null pointer on
        // either side into an empty string.
        EXPECT_EQ(QString::fromLatin1(form), QString::fromLatin1(expected[slot])) << "slot " << slot;
        EXPECT_EQ(reportFormForSlot(slot), QString::fromLatin1(expected[slot])) << "slot " << slot;
    }
    // One below the first slot and one past the last must give an empty name instead of reading
    // outside the table.
    EXPECT_EQ(reportFormForSlot(-1), QString());
    EXPECT_EQ(reportFormForSlot(kReportFormSlots), QString());
}

// An empty odd slot prints the even slot below it; slots 16 to 19 and 46 to 49
// (a counter with a mass input) have nothing to print.
TEST(ReportComposite, EmptySlotsFallBackToTheFormWithoutCalorificValue)
{
    // The fallback is a single step: slot 17 finds 16 empty and gives nothing, not the form of 15.
    // Slot 3 has a form of its own and must not drop to TQR_PL in slot 2.
    const struct {
        int slot;
        QString body;
    } cases[] = {
        {5, u"TQR_PL"_s},
        {7, u"TQR_RFT"_s},
        {9, u"TQR_RFTPL"_s},
        {15, u"TQR1_PL"_s},
        {21, u"TQR"_s},
        {23, u"TQR_PL"_s},
        {29, u"TQR_RFTPL"_s},
        {35, u"TQRM_PL"_s},
        {51, u"TQRM"_s},
        {59, u"TQRM_RFTPL"_s},
        {16, {}},
        {17, {}},
        {18, {}},
        {19, {}},
        {46, {}},
        {47, {}},
        {48, {}},
        {49, {}},
        {3, u"TQR_PLTsg"_s},
        {-1, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportBodyForSlot(c.slot), c.body) << "slot " << c.slot;
}

// One state is carried through all the checks, so their order matters: month mode, once set, stays
// on to the end.
TEST(ReportComposite, PipeWithoutAnyFormIsRefusedForFlowReportsOnly)
{
    ViewerState state = commercialPipe('d');
    counter(state, 12);
    // 10 + 2 * 4 is slot 18, which is empty; month mode moves it to 48, also empty.
    state.context.DensityInput = 4;
    EXPECT_FALSE(pipeHasReportForm(state));
    state.view.CurDataKind = 'r';
    state.view.MonthMode = true;
    EXPECT_FALSE(pipeHasReportForm(state)) << "slot 48";
    state.view.CurDataKind = 'a';
    EXPECT_TRUE(pipeHasReportForm(state));
    // Board B prints its own counter bodies; the alternate layout drops the density input.
    state.view.CurDataKind = 'd';
    state.context.BoardModel = 26;
    EXPECT_TRUE(pipeHasReportForm(state));
    state.context.BoardModel = 12;
    state.settings.ICsOption = true;
    EXPECT_TRUE(pipeHasReportForm(state));
    // A density input beyond the table names no slot of another meter kind.
    state.settings.ICsOption = false;
    state.context.MeterKind = 0;
    // Plain arithmetic would turn 2 * 5 into slot 10, the counter's TQR1, or 40 with the month
    // added. Both hold a form, so without a range check this pipe would be accepted.
    state.context.DensityInput = 5;
    EXPECT_FALSE(pipeHasReportForm(state));
}

} // namespace
} // namespace qm::viewer::reports
