/*
 * Turns one chromatograph analysis into the caption, value and uncertainty rows of a gas passport
 * and stores them in RepHead. DayAnalysis and InstantAnalysis find the record in Sgraf23 or
 * Mgraf23 and copy its PV fields into an array. SelvoRepRows formats that array without touching a
 * table, and SelvoRep writes the result into a RepHead made anew. The lookups return nothing when
 * there is no record, so a caller must test for that before it makes rows.
 */
#include "viewer/reports/passporttable.h"

#include "platform/format/printf.h"
#include "platform/tables/query.h"
#include "viewer/core/pipecontext.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/worktables.h"

namespace qm::viewer {

namespace {

const QString kRepHead = QStringLiteral("RepHead");
const QString kNoUncertainty = QStringLiteral("-");

constexpr ThreeLanguageText kSumWord{u"Суммарная ", u"Сумарна ", u"Aggregate "};

// A fraction or an uncertainty: "%.5f" and a per cent sign.
QString percent(double value)
{
    return format::asprintf("%.5f", value) + u'%';
}

// The component rows: the caption's index in GasPassportTexts and the field.
struct ComponentRow {
    int text;
    int field;
};
// Listed in print order. The field is an array index, one less than the PV number: the first row
// {0, 8} prints caption 0 with PV9, and the last, {10, 7}, prints PV8.
constexpr ComponentRow kComponentRows[] = {{0, 8}, {1, 10}, {2, 1}, {3, 2}, {4, 3}, {5, 4},
                                           {6, 5}, {7, 6},  {8, 0}, {9, 9}, {10, 7}};
constexpr int kNitrogenText = 10;

// PV1 .. PV20: what the chromatograph itself writes.
constexpr int kChromatographFields = 20;

// A row of Sgraf23 of a day that had an analysis: the chromatograph wrote its values.
bool holdsAnalysis(const tables::Query &row)
{
    // Null is the test, not zero: a stored 0 is a value and makes the day count as analysed.
    // Fields after PV20 are left out of the test, since they can be filled without an analysis.
    for (int i = 0; i < kChromatographFields; ++i)
        if (!row.field(QStringLiteral("PV%1").arg(i + 1)).isNull())
            return true;
    return false;
}

AnalysisValues AnalysisValuesOf(const tables::Query &row)
{
    AnalysisValues values{};
    for (int i = 0; i < kAnalysisFields; ++i)
        values[std::size_t(i)] = row.field(QStringLiteral("PV%1").arg(i + 1)).asDouble();
    return values;
}

} // namespace

ChromPassportSettings ChromPassportSettingsOf(const PipeContext &context)
{
    return {context.ChromConcUnit, context.ChromHeatUnit, context.ChromCalc};
}

std::optional<AnalysisValues> DayAnalysis(TableSearch &search, WorkTables &work, int day)
{
    SqlFilter filter;
    filter.where(QStringLiteral("Dat"), Comparison::Equal, day);
    tables::Query rows = search.SQLSearch({work.folder(), QStringLiteral("Sgraf23")}, filter);
    // A row for the day is not enough, because it may exist with all the chromatograph's fields
    // null. InstantAnalysis has no such test and takes any row with the exact time.
    if (!rows.first() || !holdsAnalysis(rows))
        return std::nullopt;
    return AnalysisValuesOf(rows);
}

std::optional<AnalysisValues> InstantAnalysis(TableSearch &search, WorkTables &work, const QDateTime &recordTime)
{
    SqlFilter filter;
    filter.where(QStringLiteral("Dat"), Comparison::Equal, recordTime);
    tables::Query rows = search.SQLSearch({work.folder(), QStringLiteral("Mgraf23")}, filter);
    if (!rows.first())
        return std::nullopt;
    return AnalysisValuesOf(rows);
}

QList<PassportTableRow> SelvoRepRows(const AnalysisValues &pv, const ChromPassportSettings &settings,
                                     const LangTexts &texts)
{
    // The uncertainties are worked out in every case; the GOST setting only replaces them with "-"
    // when the rows are formatted.
    const GasUncertainty u = GasUncertainties(GasAnalysisOf(pv, settings.heatUnit));
    const bool gost = settings.calc == 1;
    const auto uncertainty = [gost](std::optional<double> value) {
        return gost || !value ? kNoUncertainty : percent(*value);
    };
    const QString fraction = settings.concUnit == 1 ? texts.TxtFractionVolume : texts.TxtFractionMolar;
    const QString heatUnit = u' ' + (settings.heatUnit != 0 ? texts.TxtHeatKcal : texts.TxtHeatMJ);
    const auto caption = [&texts](int index) { return texts.GasPassportTexts[std::size_t(index)]; };

    QList<PassportTableRow> rows;
    for (const ComponentRow &component : kComponentRows) {
        // The nitrogen caption starts with the sum word, so the fraction word after it is put in
        // lower case.
        const QString word = component.text == kNitrogenText
                                 ? inLanguage(kSumWord, texts.Language) + fraction.toLower()
                                 : fraction;
        rows.append({word + caption(component.text), percent(pv[std::size_t(component.field)]),
                     uncertainty(u.components[std::size_t(component.field)])});
    }
    // The eleven component rows above and the six from here on make the seventeen of
    // kPassportTableRows; a row added or removed must change that constant too.
    rows.append({caption(11), format::asprintf("%.4f", pv[kLowerCalorificField]) + heatUnit,
                 uncertainty(u.lowerCalorific)});
    rows.append({caption(12), format::asprintf("%.4f", pv[kWobbeField]) + heatUnit, uncertainty(u.wobbe)});
    rows.append({caption(13), format::asprintf("%.5f", pv[kDensityField]) + u' ' + texts.TxtKgM3,
                 uncertainty(u.density)});
    rows.append({caption(14), format::asprintf("%.5f", pv[kHigherCalorificField]) + heatUnit,
                 uncertainty(u.higherCalorific)});
    // Compressibility prints "-" under either calculation setting, as no uncertainty is taken for
    // it.
    rows.append({caption(15), format::asprintf("%.5f", pv[kCompressibilityField]), kNoUncertainty});
    rows.append({caption(16), format::asprintf("%.5f", pv[kRelativeDensityField]), uncertainty(u.relativeDensity)});
    return rows;
}

tables::Table NewRepHead(WorkTables &work)
{
    const tables::Database &folder = work.folder();
    // The old table has to go before Creat runs, so that Creat makes a new empty one.
    if (folder.exists(kRepHead))
        folder.remove(kRepHead);
    work.Creat('f');
    return folder.open(kRepHead);
}

void SelvoRep(WorkTables &work, const QList<PassportTableRow> &rows)
{
    tables::Table table = NewRepHead(work);
    // All rows go in under one transaction, committed after the last post. An error on the way
    // leaves the function before the commit.
    tables::Transaction appended(table);
    for (const PassportTableRow &row : rows) {
        table.append();
        table.field("Field1").setString(row.Field1);
        table.field("Value1").setString(row.Value1);
        table.field("Field2").setString(row.Field2);
        table.post();
    }
    appended.commit();
}

} // namespace qm::viewer
