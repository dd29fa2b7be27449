#include "viewer/views/objecttotals.h"

namespace qm::viewer {

namespace {

const QString kSeparatorLine(100, QLatin1Char('-'));

std::optional<int> nitkaOf(const tables::Query &rows, int nitkaColumn)
{
    if (nitkaColumn < 0)
        return std::nullopt;
    return rows.field(nitkaColumn).asInt();
}

} // namespace

void PoPzg(tables::Query &rows, const QString &table, const TNodeRec &node, const MemberStorage &members,
           double &rowVolume)
{
    const int nitkaColumn = rows.columnIndex("Nitka");
    for (bool more = rows.first(); more; more = rows.next()) {
        const std::int32_t nQorNit = rows.field("N_QorNit").asInt();
        const std::optional<int> nitka = nitkaOf(rows, nitkaColumn);
        const double rasx = rows.field("Rasx").asDouble();
        const QDateTime date = rows.field("Dat").asDateTime();
        for (const NodeMember &member : node.members) {
            if (members.owns(member.key, table, nQorNit, nitka))
                rowVolume += members.scale(member.key, table, date) * rasx * member.coefficient * node.coefficient;
        }
    }
}

void Summa(ReportWorkState &reports, const std::optional<TableRef> &lines, const QString &line)
{
    if (lines) {
        tables::Table table = lines->database.open(lines->name);
        for (const QString &text : {kSeparatorLine, line, kSeparatorLine}) {
            table.append();
            table.field("Stroka").setString(text);
            table.post();
        }
    }
    reports.ObjVolTotal = 0;
    reports.ObjVolWorkTotal = 0;
    reports.ObjEnergyTotal = 0;
}

} // namespace qm::viewer
