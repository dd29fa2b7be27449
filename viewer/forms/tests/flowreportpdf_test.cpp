// Whole flow reports of a pipe: a commercial header, a flow body and the footer
// over the work tables, printed directly into the print folder and read back from
// the PDF with pdftotext.
#include "viewer/forms/tests/flowreportpdf.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// The expected texts are drawn from header, body and footer alike, so a form missing from the job
// fails the test. The total row shows the state's 23.09567 at three decimals, 23.096.
TEST_F(FlowReportPdf, CommercialHeaderOrificeBodyAndFooter)
{
    // Each text is matched as an exact part of the page, blanks included, so a changed caption has
    // to be changed here as well. The order within a list does not matter.
    const LanguageTexts cases[] = {
        {UiLanguage::Russian,
         {u"Коммерческий отчет"_qs, u"Составлен программой Quelmar (Dora. Roze 5.40.4)"_qs,
          u"Метод измерений Диафрагма"_qs, u"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"_qs, u"Ср. перепад"_qs,
          u"01.06.2025 10:00 - 10:00 12.3457"_qs, u"Всего 23.096"_qs, u"Конец отчета"_qs,
          u"Представитель поставщика :"_qs}},
        {UiLanguage::Ukrainian,
         {u"Комерцiйний звiт"_qs, u"Cкладений програмою Quelmar (Dora. Roze 5.40.4)"_qs, u"Засiб вимiрювань"_qs,
          u"ГОДИННI ВИМIРЮВАЛЬНI ДАНI"_qs, u"Сер. тиск"_qs, u"Усього 23.096"_qs, u"Кiнець звiту"_qs,
          u"Представник споживача :"_qs}},
        {UiLanguage::English,
         {u"Commercial report"_qs, u"Created by program Quelmar (Dora. Roze 5.40.4)"_qs, u"Measurement method"_qs,
          u"HOUR MESUARED DATA"_qs, u"Av. temper."_qs, u"A I"_qs, u"Common 23.096"_qs, u"Report's end"_qs,
          u"Consumer representative :"_qs}},
    };
    CommercialHeaderForm header(state);
    FlowBodyForm body(orificeFlowBody(), state);
    expectPrinted(header, body, cases);
}

// The meter body's total row carries two figures, the working volume before the standard one, both
// at four decimals, where the orifice body above shows one at three.
TEST_F(FlowReportPdf, TarvenixHeaderMeterBodyAndFooter)
{
    const LanguageTexts cases[] = {
        {UiLanguage::Russian,
         {u"Составлен программой Ombrel (Dora. Roze 5.40.4)"_qs, u"Расчет расхода по РД50-213-80"_qs,
          u"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"_qs, u"объем, тыс.м3"_qs, u"25.50000 * 12.3457 3.50 12.25 A"_qs,
          u"Всего 50.5000 23.0957"_qs, u"Конец отчета"_qs}},
        {UiLanguage::Ukrainian,
         {u"Cкладений програмою Ombrel (Dora. Roze 5.40.4)"_qs, u"Трубопровiд"_qs, u"Сер. темпер."_qs,
          u"Усього 50.5000 23.0957"_qs, u"Кiнець звiту"_qs}},
        {UiLanguage::English,
         {u"Created by program Ombrel (Dora. Roze 5.40.4)"_qs, u"Type of a flowmeter Диафрагма"_qs,
          u"HOUR MESUARED DATA"_qs, u"Av. press."_qs, u"Common 50.5000 23.0957"_qs, u"Report's end"_qs}},
    };
    // These two settings replace what the base fixture chose, and are in place before the forms
    // are built and printed.
    state.context.DeviceFamily = FamilyCode::Tarvenix;
    state.context.DpFlowmeter = false;
    TarvenixHeaderForm header(state);
    FlowBodyForm body(meterFlowBody(), state);
    expectPrinted(header, body, cases);
}

// A month of hourly rows through the summary bodies: a subtotal line a day.
class FlowVariantPdf : public FlowReportPdf {
  protected:
    void SetUp() override
    {
        FlowReportPdf::SetUp();
        // The base SetUp has already written three days, so the table is created again and the
        // month goes into the new one.
        WorkTables work{tables::Database(homePath())};
        sgraf = work.Creat('g').front();
        std::vector<std::pair<const char *, int>> days;
        // The day list holds bare char pointers into these byte arrays. The static vector keeps
        // them alive, and it is complete before the first pointer is taken, so no growth can move
        // the strings.
        static const std::vector<QByteArray> numbers = [] {
            std::vector<QByteArray> numbers;
            for (int day = 0; day < 31; ++day)
                numbers.push_back(QByteArray::number(day));
            return numbers;
        }();
        for (const QByteArray &day : numbers)
            days.push_back({day.constData(), 24});
        writeSgraf(*sgraf, hourlyRows(days));
        state.view.DayMode = false;
        // Equals the sum of the rows: 31 days of 24 hours are 744 rows of 1.25, which makes 930.
        state.reports.ReportVolTotal = 930;
    }

    // Every page of a month through the commercial header, the body and the footer.
    QStringList printMonth(FlowBodyForm &body)
    {
        // Header and footer are built anew for each month, while the body comes from the caller.
        // When print fails, its empty result gives no lines and the counts in the test fail too.
        CommercialHeaderForm header(state);
        viewer::ReportFooterForm footer(state);
        QStringList lines;
        for (const QStringList &page : print(header, body, footer))
            lines += page;
        return lines;
    }
};

TEST_F(FlowVariantPdf, MonthOfHoursHasADaySubtotalEachDayAndTheTotal)
{
    // The first body totals only the standard volume. The second puts the working volume before
    // it: 744 rows of 2.5 are 1860.
    const std::pair<const char *, const char *> forms[] = {{"TQRM", "Всего 930.000"}, {"TQScM", "Всего 1860.0000 930.0000"}};
    for (const auto &[name, total] : forms) {
        FlowBodyForm body(flowBody(name), state);
        const QStringList lines = printMonth(body);
        // The two counts together prove that there are exactly 31 subtotals and that each one
        // shows 30.0000, a day of 24 times 1.25. The open middle of the pattern lets the meter
        // body's working volume stand before it.
        EXPECT_EQ(lines.filter(QRegularExpression(u"^Всего за сутки .*30\\.0000"_qs)).size(), 31) << name;
        EXPECT_EQ(lines.filter(QRegularExpression(u"^Всего за сутки"_qs)).size(), 31) << name;
        // List contains compares whole lines, so the total is accepted either alone or followed by
        // its unit.
        EXPECT_TRUE(lines.contains(QString::fromUtf8(total)) || lines.contains(QString::fromUtf8(total) + u" тыс.м3"_qs))
            << name;
        // On the first page the title follows the header block; the body's page header
        // heads each page after it.
        const qsizetype rows = lines.indexOf(QRegularExpression(u"^Молярная доля"_qs));
        const qsizetype title = lines.indexOf(u"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ"_qs);
        const qsizetype secondPage = lines.indexOf(QRegularExpression(u"^МЕСЯЧНЫЙ ОТЧЕТ .* по т/пр\\. .* стр\\. 2$"_qs));
        // indexOf gives -1 for an absent line, so a missing title or a missing second page header
        // fails the comparison in which it stands on the right.
        EXPECT_LT(rows, title) << name;
        EXPECT_LT(title, secondPage) << name;
    }
}

} // namespace
} // namespace qm::viewer::test
