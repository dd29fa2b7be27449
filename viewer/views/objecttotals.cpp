/*
 * Sums an object's volume over the rows of its member pipes and closes a group of list rows. PoPzg
 * asks a MemberStorage, for each row and member, whether the row is that member's and by what
 * factor to scale it; StoredMembers answers both from the member's PipeStorage. Summa resets the
 * totals in the shared ReportWorkState, so the closing line must be composed from them before it
 * is called.
 */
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

StoredMembers::StoredMembers(PipeStorages &storages, char letter, bool inM3)
    : storages_(storages), letter_(letter), shownPerCubicMetre_(inM3 ? 1.0 : 0.001)
{
}

bool StoredMembers::owns(int memberKey, const QString &, std::int32_t nQorNit, std::optional<int> nitka) const
{
    const PipeStorage *storage = storages_.of(memberKey);
    if (!storage)
        return false;
    tables::FieldList columns;
    // The column list mirrors the row's table, so rowsIn decides by whether that table has Nitka.
    if (nitka)
        columns.append(tables::FieldDef{QStringLiteral("Nitka"), tables::FieldType::Long, 0});
    const std::optional<PipeRows> rows = storage->rowsIn(columns);
    // Nitka is compared only where the storage tells runs apart by it; otherwise N_QorNit alone
    // decides.
    return rows && rows->N_QorNit == nQorNit && (!rows->Nitka || rows->Nitka == nitka);
}

double StoredMembers::scale(int memberKey, const QString &, const QDateTime &rowDate) const
{
    const PipeStorage *storage = storages_.of(memberKey);
    const std::optional<double> perStored = storage ? storage->cubicMetresPerStored(letter_, rowDate.date()) : std::nullopt;
    // An unknown unit gives 0, so the row adds nothing. With 1000 m3 per stored unit the factor is
    // 1000 for m3 and 1 for thousands.
    return perStored.value_or(0.0) * shownPerCubicMetre_;
}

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
