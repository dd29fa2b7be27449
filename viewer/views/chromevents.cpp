/*
 * Copies the diagnostic and intervention records of the current pipe and period into a work table
 * and, when the matching view is open, into the list. Both entry points build a lookup for the
 * current language and hand fillEvents a decoder, a column list and the flag to set when nothing
 * was found. For each record the decoder gathers the raw bytes and codes into a plain structure
 * and leaves the wording to the shared decoders. The order of the five texts ties the decoders,
 * the column lists and the list cells together.
 */
#include "viewer/views/chromevents.h"

namespace qm::viewer {

namespace {

// Reads four fields numbered from 0, so the prefix "Pole1_" covers Pole1_0 to Pole1_3. The bytes
// keep that order here; interpreting them is left to the decoder, which gets the context.
ValueBytes valueBytes(const tables::Query &record, const char *prefix)
{
    ValueBytes bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = std::uint8_t(LowByte(record, QString::fromLatin1(prefix) + QString::number(i)));
    return bytes;
}

SqlFilter periodFilter(const ViewerState &state)
{
    return FilterPipeDateTime(state.context.CurPipeIdText.toInt(), state.view.PeriodStart, state.view.PeriodEnd);
}

// One record a line and, while the view is shown, a row: the time, then the texts.
template <typename Decode>
void fillEvents(EventFillParts &parts, char kind, const QString &table, const QStringList &columns, bool &empty,
                Decode &&decode)
{
    // The work table is rebuilt even when the period has no records, so lines of an earlier period
    // do not stay in it.
    tables::Table lines = RebuildWorkTable(parts.work, kind);
    tables::Query records = PeriodRecords(parts, table, periodFilter(parts.state));
    const bool shown = ListShown(parts.state, kind);
    // Set whether or not the view is shown, since the flag describes the period and not the list.
    empty = records.eof();
    // All lines go into one transaction, committed after the last record; an exception from the
    // decoder leaves before the commit.
    tables::Transaction written(lines);
    for (bool more = records.first(); more; more = records.next()) {
        const QDateTime time = records.field(u"Dat").asDateTime();
        // The decoder reads the record the query stands on, so it must run before the loop moves
        // on.
        const EventTexts texts = decode(records);
        if (shown) {
            ViewRow row = EventRowAt(time);
            row.cells.append(QStringList(texts.begin(), texts.end()));
            parts.list.append(row);
        }
        lines.append();
        lines.field(u"Dat").setDateTime(time);
        // Text i goes to column i, so `columns` needs at least as many names as there are texts,
        // in the decoder's order. For diagnostics, texts[2] lands in TekZnach.
        for (std::size_t i = 0; i < texts.size(); ++i)
            lines.field(columns[qsizetype(i)]).setString(texts[i]);
        lines.post();
    }
    written.commit();
}

} // namespace

ChromDecodeContext ChromContextOf(const ViewerState &state)
{
    // The second member is true for a poll period of exactly one minute and false for any other.
    return {state.texts, state.context.PollPeriod == std::chrono::minutes(1), state.context.ChromType};
}

EventTexts Nazn_Avar23(const tables::Query &record, types::TypesLookup &cases, const ChromDecodeContext &context)
{
    // The code serves twice: as a member of the record to decode and as the TYPE key that finds
    // its text.
    DiagnosticRecord diagnostic;
    diagnostic.code = LowByte(record, u"Kod_Avar");
    diagnostic.table = LowByte(record, u"Ind_Tabl");
    diagnostic.field = LowByte(record, u"Ind_Pole");
    diagnostic.current = valueBytes(record, "Pole1_");
    diagnostic.setpoint = valueBytes(record, "Pole2_");
    return DecodeDiagnostic(diagnostic, cases.find(u"TYPE", diagnostic.code).front(), context);
}

EventTexts Nazn_Vmesh23(const tables::Query &record, types::TypesLookup &settings, const ChromDecodeContext &context)
{
    InterventionRecord intervention;
    intervention.table = LowByte(record, u"Tabl");
    intervention.field = LowByte(record, u"Pole");
    intervention.oldValue = valueBytes(record, "Old_");
    intervention.newValue = valueBytes(record, "New_");
    intervention.unitCode = LowByte(record, u"Edizm");
    intervention.operatorName = record.field(u"Name").asString();
    // The lookup key may differ from the record's field number, because SettingLookupField maps it
    // first. The unmapped number still reaches DecodeIntervention inside the record.
    const QString settingName =
        settings
            .find(u"Ind_Tabl", intervention.table, u"Ind_Pole", SettingLookupField(intervention.table, intervention.field))
            .front();
    return DecodeIntervention(intervention, settingName, context);
}

void Av_pr23(EventFillParts &parts)
{
    const ChromDecodeContext context = ChromContextOf(parts.state);
    // One lookup serves the whole fill. The lambda below holds it and the context by reference,
    // which works because fillEvents calls the lambda before this function returns.
    types::TypesLookup cases(parts.types, QStringLiteral("TypeAvk23"), {QStringLiteral("Case1")}, parts.state.Language);
    fillEvents(parts, 'A', QStringLiteral("diag23"),
               {QStringLiteral("Stroka"), QStringLiteral("Stroka1"), QStringLiteral("TekZnach"),
                QStringLiteral("ZnachUst"), QStringLiteral("EdIzm")},
               parts.state.reports.NoAlarms,
               [&](const tables::Query &record) { return Nazn_Avar23(record, cases, context); });
}

void Vm_pr23(EventFillParts &parts)
{
    const ChromDecodeContext context = ChromContextOf(parts.state);
    types::TypesLookup settings(parts.types, QStringLiteral("Typevm23"), {QStringLiteral("Param")},
                                parts.state.Language);
    // These column names follow the text order of DecodeIntervention; reordering one side alone
    // would put values under the wrong names.
    fillEvents(parts, 'U', QStringLiteral("audi23"),
               {QStringLiteral("Stroka1"), QStringLiteral("Star"), QStringLiteral("Nov"), QStringLiteral("EdIzm"),
                QStringLiteral("Polz")},
               parts.state.reports.NoInterventions,
               [&](const tables::Query &record) { return Nazn_Vmesh23(record, settings, context); });
}

} // namespace qm::viewer
