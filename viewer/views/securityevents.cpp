/*
 * Fills the security work table, and the list while its view is shown, from one pass over the live
 * bezop records of the chosen days in date order. Each record's bytes are gathered into decode
 * arguments, its Cod is looked up in the text table of the device family, and the decoded texts
 * then go both to the list row and to the work line.
 */
#include "viewer/views/securityevents.h"

#include "common/types/typeslookup.h"
#include "viewer/core/securitydecoder.h"

namespace qm::viewer {

namespace {

BezopDecodeArgs securityArgs(const tables::Query &record)
{
    BezopDecodeArgs args;
    args.Nit = LowByte(record, u"Nit");
    args.N_Canal = LowByte(record, u"N_Canal");
    args.Cod = LowByte(record, u"Cod");
    args.Dop_Cod1 = LowByte(record, u"Dop_Cod1");
    args.Dop_Cod2 = LowByte(record, u"Dop_Cod2");
    args.Name = record.field(u"Name").asString();
    return args;
}

} // namespace

QString SecurityTextTable(const PipeContext &pipe)
{
    switch (pipe.DeviceFamily) {
    case FamilyCode::MireldaProtocol:
        return QStringLiteral("TypeBezopMR");
    case FamilyCode::Cosvari:
        return QStringLiteral("TypeBezopCv");
    default:
        return QStringLiteral("TypeBezMR");
    }
}

void Bez_pr(EventFillParts &parts)
{
    ViewerState &state = parts.state;
    tables::Table lines = RebuildWorkTable(parts.work, 's');
    types::TypesLookup events(parts.types, SecurityTextTable(state.context), {QStringLiteral("CASE1")},
                              state.Language);
    tables::Query records =
        parts.search.SQLSearch(parts.search.live(QStringLiteral("bezop")), PeriodDaysFilter(state), SearchOrder::ByDat);
    const bool shown = ListShown(state, 'b');
    // The transaction spans the whole loop, so the lines are committed together after the last
    // record.
    tables::Transaction written(lines);
    for (bool more = records.first(); more; more = records.next()) {
        const QDateTime time = records.field(u"Dat").asDateTime();
        BezopDecodeArgs args = securityArgs(records);
        SecurityTexts texts;
        // The lookup takes the whole Cod, not the value in args. A code without a row leaves the
        // texts as constructed, yet the record still gets its line.
        if (const std::optional<QStringList> event = events.row(u"Type", records.field(u"Cod").asInt())) {
            args.Case1 = event->front();
            texts = DescribeSecurityObject(args, state.context);
        }
        ViewRow row = EventRowAt(time);
        row.cells << texts.DecodedText << texts.EventValueText;
        if (shown)
            parts.list.append(row);
        lines.append();
        lines.field(u"Dat").setDateTime(time);
        lines.field(u"Stroka").setString(texts.DecodedText);
        lines.field(u"Stroka1").setString(texts.EventValueText);
        lines.post();
    }
    written.commit();
}

} // namespace qm::viewer
