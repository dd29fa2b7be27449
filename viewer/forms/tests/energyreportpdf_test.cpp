// Whole energy reports of a board-27 pipe: a commercial header, an energy body and
// the footer, printed directly into the print folder and read back with pdftotext.
#include "viewer/core/unittexts.h"
#include "viewer/forms/energybody.h"
#include "viewer/forms/tests/flowreportpdf.h"

namespace qm::viewer::test {
namespace {

// Checks energy reports chosen by form name. SetUp gives every test the same three daily rows, a
// test then picks the kind of data and the flag bits in the shared state, and expectEnergyReport
// prints a header with the named body once per language. Expected strings often run across
// neighbouring columns, so they pin the column order as well as the rounding. State changes last
// until the test ends, which is why a test with two forms sets the bits again before the second.
class EnergyFormPdf : public FlowReportPdf {
  protected:
    void SetUp() override
    {
        // Must run first: the lines below change the state and use the sgraf, which both belong to
        // the base fixture.
        FlowReportPdf::SetUp();
        state.context.BoardModel = 27;
        // Set by hand to agree with the rows: three days of 12.5 give 37.5, expected as 37.500 or
        // 37.50 depending on the form.
        state.reports.ReportEnergyTotal = 37.5;
        std::vector<SgrafRow> rows = threeDays();
        for (int day = 0; day < 3; ++day) {
            // A reference, so the edits reach the vector that is written below. The density and
            // heat values have more digits than a report shows: 0.68754 is expected as 0.6875, and
            // 33.45678 as 33.457 or 33.4568 depending on the form.
            SgrafRow &row = rows[std::size_t(day)];
            row.stroka = day == 0 ? "0" : day == 1 ? "1" : "2";
            row.plotn = 0.68754;
            row.teplo = 33.45678;
            row.energy = 12.5;
            row.schetF = 1234.5;
        }
        // Rows left in the table would print beside these three and upset the expected lines.
        sgraf->database.empty(sgraf->name);
        writeSgraf(*sgraf, rows);
    }

    // Assigns all three bits on every call, so no bit survives from an earlier call in the same
    // test.
    void useBits(bool energy, bool density, bool heat)
    {
        state.context.Cmd8b96Bit1 = energy;
        state.context.Cmd8b96Bit2 = density;
        state.context.Cmd8b96Bit3 = heat;
    }

    // Each language's report of `name` carries its texts; the heat unit follows the language.
    void expectEnergyReport(const char *name, std::span<const LanguageTexts> cases)
    {
        CommercialHeaderForm header(state);
        // One header and one body serve all the cases, so each print has to pick up its own
        // language and units whatever was printed before.
        FlowBodyForm body(energyBody(name), state);
        for (const LanguageTexts &c : cases) {
            applyUnitTexts(unitTexts({}, c.language), state.context);
            // A list of one case keeps each print paired with the units just applied; passing all
            // the cases at once would print them with the same units.
            const LanguageTexts one[] = {c};
            SCOPED_TRACE(name);
            expectPrinted(header, body, one);
        }
    }
};

TEST_F(EnergyFormPdf, DailyMeterBaseWithTheCounterReading)
{
    state.view.CurDataKind = 'd';
    useBits(true, true, true);
    // The totals follow from the rows: 25.5 + 24.0 + 1.0 is shown as 50.50000, and 12.34567 + 10.5
    // + 0.25 = 23.09567 as 23.0957.
    const LanguageTexts cases[] = {
        {UiLanguage::Russian,
         {u"СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"_qs, u"Плотность Теплотвор. Энергия Показания Ав.Вм."_qs,
          u"25.5000 12.3457 3.50 12.25 0.6875 33.457 12.500 1234.5 A"_qs, u"Всего 50.50000 23.0957 37.500"_qs}},
        {UiLanguage::Ukrainian,
         {u"ДОБОВI ВИМIРЮВАЛЬНI ДАНI"_qs, u"Енергiя Показання Ав.Вт."_qs, u"лiчильника"_qs, u"Усього 50.50000"_qs}},
        {UiLanguage::English,
         {u"DAY MESUARED DATA"_qs, u"Density Heating Energy Indication AI"_qs, u"kg/m3 MJ MJ of counter"_qs,
          u"Common 50.50000 23.0957 37.500"_qs}},
    };
    expectEnergyReport("TQRep_Energy", cases);
}

TEST_F(EnergyFormPdf, HourlyMeterVariantWithoutTheCounterReading)
{
    // Without density the expected row goes from 12.25 straight to the heat value. CurDataKind
    // keeps its value from the set-up, for which the hourly title is expected.
    useBits(true, false, true);
    const LanguageTexts cases[] = {
        {UiLanguage::Russian,
         {u"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"_qs, u"Теплотворн. Энергия Ав.Вм."_qs, u"МДж/м3 МДж"_qs,
          u"01.06.2025 10:00 - 10:00 25.5000 12.3457 3.50 12.25 33.4568 12.500 A"_qs}},
        {UiLanguage::Ukrainian, {u"ГОДИННI ВИМIРЮВАЛЬНI ДАНI"_qs, u"Теплотворн. Енергiя Ав.Вт."_qs}},
        {UiLanguage::English, {u"HOUR MESUARED DATA"_qs, u"Heating Energy AI"_qs, u"MJ/m3 MJ"_qs}},
    };
    expectEnergyReport("TQRep_Energy2", cases);
}

TEST_F(EnergyFormPdf, OrificeBaseAndVariant)
{
    state.view.CurDataKind = 'd';
    useBits(true, true, true);
    const LanguageTexts base[] = {
        {UiLanguage::Russian,
         {u"объем, тыс.м3 Ср. перепад"_qs, u"Теплотв. спос."_qs, u"12.3457 25.5000 * 3.50 12.25 0.6875 33.457 12.500 A"_qs,
          u"Всего 23.0957 37.500"_qs}},
        {UiLanguage::Ukrainian, {u"Ср. перепад"_qs, u"Теплотв. спром."_qs, u"Усього 23.0957 37.500"_qs}},
        {UiLanguage::English, {u"Ср. перепад"_qs, u"Heating"_qs, u"Common 23.0957 37.500"_qs}},
    };
    expectEnergyReport("TQRepEnergyDiaf", base);

    // With energy off too, the expected row ends with the heat value and its flag, and the total
    // line carries the volume alone.
    useBits(false, false, true);
    const LanguageTexts variant[] = {
        {UiLanguage::Russian, {u"Теплотворн."_qs, u"МДж/м3"_qs, u"12.3457 25.5000 * 3.50 12.25 33.457 A"_qs}},
        {UiLanguage::Ukrainian, {u"Теплотворн."_qs, u"Усього 23.0957"_qs}},
        {UiLanguage::English, {u"Heating."_qs, u"MJ/m3"_qs, u"Common 23.0957"_qs}},
    };
    expectEnergyReport("TQRepEnergyDiaf1", variant);
}

TEST_F(EnergyFormPdf, MonthOfMeterAndOrificeWithDayTotals)
{
    // Each day has a single row, so a day total repeats that row: 25.5000, 12.3457 and 12.50 for
    // the first day. The caption of the day total is expected in Russian in every language.
    state.view.MonthMode = true;
    useBits(true, true, true);
    const LanguageTexts meter[] = {
        {UiLanguage::Russian,
         {u"при р.у. при с.у."_qs, u"Теплотв. спос."_qs, u"Всего за сутки: 25.5000 12.3457 12.50"_qs,
          u"Всего 50.5000 23.0957 37.50"_qs}},
        {UiLanguage::Ukrainian, {u"при р.у. при с.у."_qs, u"Всего за сутки: 24.0000 10.5000 12.50"_qs}},
        {UiLanguage::English, {u"при р.у. при с.у."_qs, u"Heating"_qs, u"Common 50.5000 23.0957 37.50"_qs}},
    };
    expectEnergyReport("TQRepMEnSch", meter);

    useBits(true, true, false);
    // The cases look at different days: 0.2500 is the volume of the third day, 12.3457 that of the
    // first. The final volume has three decimals here, 23.096, against four in the meter form.
    const LanguageTexts orifice[] = {
        {UiLanguage::Russian,
         {u"Плотность Энергия"_qs, u"Всего за сутки: 0.2500 12.50"_qs, u"Всего 23.096 37.50"_qs}},
        {UiLanguage::Ukrainian, {u"Густина Енергiя"_qs, u"Усього 23.096 37.50"_qs}},
        {UiLanguage::English, {u"Density Energy"_qs, u"Всего за сутки: 12.3457 12.50"_qs}},
    };
    expectEnergyReport("TQRepMEnDiaf2", orifice);
}

} // namespace
} // namespace qm::viewer::test
