/*
 * Keeps DBF copies of live tables in step with the rows that packets post. The public calls take a
 * snapshot of the posted row, number it and leave the write to the context's after-commit hook;
 * the copy is opened only then. A copy that fits gets the row appended, or replaced by its key,
 * while one that is missing, has another layout or fails is rebuilt from the live table. The row
 * numbers tell later writes which rows such a rebuild already holds.
 */
#include "adapter/outputs/foxprotwins.h"

#include "adapter/declarations/log.h"
#include "platform/dbf/dbf.h"
#include "platform/dbf/twin.h"

#include <QFileInfo>

namespace qm::adapter {

namespace {

// Fields are compared by position, so the same fields in another order count as another layout.
// Only the case of the names is ignored.
bool sameLayout(const QList<dbf::FieldDef> &twin, const QList<dbf::FieldDef> &wanted)
{
    if (twin.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < twin.size(); ++i) {
        const dbf::FieldDef &a = twin[i];
        const dbf::FieldDef &b = wanted[i];
        if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.type != b.type || a.length != b.length ||
            a.decimals != b.decimals)
            return false;
    }
    return true;
}

// The twin, open, when it can take rows of the live table's layout; nothing when
// it must be made anew (missing, another layout, or a file that is no table).
std::optional<dbf::Table> usableTwin(const QString &path, const tables::FieldList &layout)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        dbf::Table twin = dbf::Table::open(path);
        if (sameLayout(twin.fields(), dbf::twinFields(layout)))
            return twin;
        qCInfo(lcAdapter).noquote()
            << QStringLiteral("the FoxPro copy %1 has an older layout and is made anew").arg(path);
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the FoxPro copy %1 is made anew: %2").arg(path, error.message());
    }
    return std::nullopt;
}

} // namespace

FoxProTwins::FoxProTwins(const AdapterSettings &settings, tables::Database live)
    : settings_(settings), live_(std::move(live))
{
}

bool FoxProTwins::on(char kind) const
{
    return settings_.DBF && !settings_.Dbf_Path.isEmpty() && (kind == kEveryKind || settings_.dbfTwin(kind));
}

QString FoxProTwins::twinPathOf(const QString &table) const
{
    return dbf::twinPath(settings_.Dbf_Path, table);
}

FoxProTwins::PendingRow FoxProTwins::pending(const tables::Table &table)
{
    // The values are taken now because the table may stand on another row by the time the write
    // runs. Numbers start at 1 and follow the order of queueing.
    return {table.name(), table.fields(), dbf::twinValues(table), ++queued_};
}

void FoxProTwins::addDbf(PacketContext &context, const tables::Table &table, char kind, RowFilter firstCopy)
{
    if (!on(kind))
        return;
    queue(context, pending(table),
          [this, firstCopy = std::move(firstCopy)](const PendingRow &row) { appendRow(row, firstCopy); });
}

void FoxProTwins::putPipeRow(PacketContext &context, const tables::Table &table, char kind)
{
    if (!on(kind))
        return;
    queue(context, pending(table), [this](const PendingRow &row) { replacePipeRow(row); });
}

void FoxProTwins::queue(PacketContext &context, PendingRow row, std::function<void(const PendingRow &)> write)
{
    // The packet's key is turned into text now, so the callback holds no reference to the context.
    context.afterCommit([packet = keyText(context), row = std::move(row), write = std::move(write)] {
        try {
            write(row);
        } catch (const std::exception &error) {
            qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 is stored, but its FoxPro copy %2 failed: %3")
                                                  .arg(packet, row.table, QString::fromUtf8(error.what()));
        }
    });
}

bool FoxProTwins::coveredByCopy(const PendingRow &row) const
{
    // Example: rows 5, 6 and 7 are queued, and row 5 finds no twin. The rebuild notes 7 for the
    // table, so rows 6 and 7 are skipped here and not added twice, while row 8, queued later, is
    // written.
    const auto copied = copiedThrough_.find(row.table.toLower());
    return copied != copiedThrough_.end() && row.sequence <= copied->second;
}

void FoxProTwins::appendRow(const PendingRow &row, const RowFilter &firstCopy)
{
    if (coveredByCopy(row))
        return;
    std::optional<dbf::Table> twin = usableTwin(twinPathOf(row.table), row.layout);
    if (twin) {
        try {
            twin->append(row.values, dbf::Fit::SkipUnfit);
            return;
        } catch (const tables::Error &error) {
            qCWarning(lcAdapter).noquote()
                << QStringLiteral("the FoxPro copy %1 did not take a row and is made anew: %2")
                       .arg(row.table, error.message());
        }
    }
    // The rebuild reads the live table, so the row comes with it if the filter takes it and is not
    // appended separately.
    exportToDbf(row.table, firstCopy);
}

void FoxProTwins::replacePipeRow(const PendingRow &row)
{
    if (coveredByCopy(row))
        return;
    std::optional<dbf::Table> twin = usableTwin(twinPathOf(row.table), row.layout);
    if (!twin) {
        exportToDbf(row.table);
        return;
    }
    try {
        // The first field of the twin serves as the key, and a negative position means that no row
        // has it. The search stands inside the try, so its failure also leads to a rebuild.
        const qint64 at = twin->locate(twin->fields().front().name, row.values.value(0));
        if (at >= 0)
            twin->update(at, row.values, dbf::Fit::SkipUnfit);
        else
            twin->append(row.values, dbf::Fit::SkipUnfit);
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("the FoxPro copy %1 did not take a row and is made anew: %2")
                                              .arg(row.table, error.message());
        exportToDbf(row.table);
    }
}

void FoxProTwins::exportToDbf(const QString &table, const RowFilter &filter)
{
    tables::Table source = live_.open(table);
    dbf::TableWriter twin(twinPathOf(source.name()), dbf::twinFields(source.fields()));
    for (bool more = source.first(); more; more = source.next()) {
        if (!filter || filter(source))
            twin.append(dbf::twinValues(source), dbf::Fit::SkipUnfit);
    }
    twin.commit();
    // Noted only after the commit: if the rebuild throws, the rows still waiting are not taken for
    // copied. The lower-case key matches the lookup in coveredByCopy.
    copiedThrough_[table.toLower()] = queued_;
}

} // namespace qm::adapter
