/*
 * Copies the live table of each stored packet to the reserve folder and puts tables back from
 * there. packetStored leaves early when copies are off, the folder is not usable, the letter has
 * no table or the table does not exist; otherwise copyToReserve copies the table by name. A table
 * error during that copy is logged and goes no further, because the packet itself is already
 * stored. restore takes only the tables that restoredFromReserve lists and reports success to its
 * caller only when the copy was really put back.
 */
#include "adapter/reservecopies.h"

#include "adapter/log.h"
#include "platform/tables/error.h"
#include "platform/tables/restore.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace qm::adapter {

namespace {

bool isOneOf(char letter, const char *letters)
{
    // strchr would find the terminating zero for a letter of 0 and so report a match; the first
    // test prevents that.
    return letter != 0 && std::strchr(letters, letter) != nullptr;
}

} // namespace

QString reserveTableOf(char letter, const QString &table)
{
    if (isOneOf(letter, "Ladhru"))
        return table;
    if (isOneOf(letter, "cfm"))
        return QStringLiteral("mgnov");
    if (letter == 'i')
        return QStringLiteral("ident");
    if (isOneOf(letter, "sy"))
        return QStringLiteral("stat");
    return {};
}

bool restoredFromReserve(const QString &table)
{
    static const QStringList restored = {
        QStringLiteral("avar"),      QStringLiteral("vmesh"),     QStringLiteral("sutki"),
        QStringLiteral("sut38"),     QStringLiteral("hour1"),     QStringLiteral("rour"),
        QStringLiteral("sutavar"),   QStringLiteral("sutavar36"), QStringLiteral("sutavar38"),
        QStringLiteral("sutavarCS"), QStringLiteral("mgnov"),     QStringLiteral("ident"),
        QStringLiteral("stat"),      QStringLiteral("diag23"),    QStringLiteral("days23"),
        QStringLiteral("houp23"),    QStringLiteral("mgnv23"),    QStringLiteral("audi23"),
    };
    // Case is ignored, so a caller may spell the table's name in upper or lower case.
    return restored.contains(table, Qt::CaseInsensitive);
}

ReserveCopies::ReserveCopies(const AdapterSettings &settings, tables::Database live, tables::Database reserve,
                             Alerts &alerts)
    : settings_(settings), live_(std::move(live)), reserve_(std::move(reserve)), alerts_(alerts)
{
}

bool ReserveCopies::reserveFolderUsable() const
{
    const QString folder = reserve_.folder();
    // mkpath also succeeds for a folder that already exists. Nothing is remembered between calls,
    // so a folder removed or write-protected in the meantime is noticed at the next packet.
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

void ReserveCopies::packetStored(const PacketContext &context, const QString &table)
{
    if (!settings_.Reserv)
        return;
    if (!reserveFolderUsable()) {
        alerts_.reserveFolderUnavailable(true);
        return;
    }
    // The notice is hidden as soon as the folder is usable, even if this packet's letter then
    // turns out to have no table to copy.
    alerts_.reserveFolderUnavailable(false);
    const QString name = reserveTableOf(context.letter, table);
    // The name is tested first, so the database is not asked about an empty one.
    if (name.isEmpty() || !live_.exists(name))
        return;
    try {
        copyToReserve(name);
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 is stored, but the reserve copy of %2 failed: %3")
                                              .arg(keyText(context), name, error.message());
    }
}

void ReserveCopies::copyToReserve(const QString &table) const
{
    live_.copy(table, reserve_, table);
}

bool ReserveCopies::restore(const QString &table)
{
    if (!settings_.Reserv || !restoredFromReserve(table))
        return false;
    const tables::ReserveRestore result =
        tables::restoreFromReserve(reserve_, live_, table, table + QStringLiteral(".bak"));
    // Logged ahead of the outcome, so the operator learns where the damaged file went even when no
    // copy could be put back.
    if (!result.setAsideAs.isEmpty())
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the damaged table %1 was moved aside to %2").arg(table, result.setAsideAs);
    switch (result.outcome) {
    case tables::ReserveRestore::Outcome::Restored:
        qCWarning(lcAdapter).noquote() << QStringLiteral("table %1 was put back from its reserve copy").arg(table);
        return true;
    case tables::ReserveRestore::Outcome::CopyUnusable:
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the reserve copy of %1 cannot be put back: %2").arg(table, result.reason);
        return false;
    // Neither case is logged here; the caller only learns that nothing was put back.
    case tables::ReserveRestore::Outcome::TableAppeared:
    case tables::ReserveRestore::Outcome::NoCopy:
        return false;
    }
    // Reached only for a value outside the listed outcomes; it keeps every path returning a value.
    return false;
}

} // namespace qm::adapter
