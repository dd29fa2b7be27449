/*
 * Keeps a second copy of the live tables and puts a lost or damaged one back from it. packetStored
 * checks the setting, then the folder, maps the packet's letter to a table and copies that table
 * through copyToReserve. An error with a table the packet committed goes to the caller, while one
 * with a table it did not write ends in the log; both clear folderMade_, so the next packet checks
 * the folder again. restore works in the other direction, for the tables that restoredFromReserve
 * lists.
 */
#include "adapter/outputs/reservecopies.h"

#include "adapter/declarations/log.h"
#include "adapter/intake/packettables.h"
#include "platform/tables/error.h"
#include "platform/tables/restore.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace qm::adapter {

namespace {

bool isOneOf(char letter, const char *letters)
{
    // strchr also finds the terminating zero, so without the first test a letter of 0 would belong
    // to every list.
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
    return restored.contains(table, Qt::CaseInsensitive);
}

ReserveCopies::ReserveCopies(const AdapterSettings &settings, tables::Database live, tables::Database reserve,
                             Alerts &alerts)
    : settings_(settings), live_(std::move(live)), reserve_(std::move(reserve)), alerts_(alerts)
{
}

bool ReserveCopies::reserveFolderUsable()
{
    // On a table server the reserve is a schema, which the copy makes when missing.
    if (reserve_.onServer() || folderMade_)
        return true;
    const QString folder = reserve_.folder();
    // Only success is remembered: while the folder cannot be made or written, each further packet
    // tries again.
    folderMade_ = QDir().mkpath(folder) && QFileInfo(folder).isWritable();
    return folderMade_;
}

void ReserveCopies::packetStored(const PacketContext &context, const QString &table, PacketTables *committed)
{
    if (!settings_.Reserv)
        return;
    if (!reserveFolderUsable()) {
        alerts_.reserveFolderUnavailable(true);
        return;
    }
    // Done before the letter is looked at, so a packet whose letter has no copy hides the notice
    // too.
    alerts_.reserveFolderUnavailable(false);
    const QString name = reserveTableOf(context.letter, table);
    if (name.isEmpty())
        return;
    // A null `committed` and a table the packet did not write both go on to the second path, whose
    // errors do not reach the caller.
    if (tables::Table *stored = committed ? committed->find(name) : nullptr) {
        try {
            copyToReserve(*stored, name);
        } catch (const tables::Error &error) {
            // The folder is looked at again for the packet's next offer: removed since, it is made anew.
            folderMade_ = false;
            // Kind and place are passed on unchanged, so the caller can still tell a busy table
            // from other failures; only the text gains the table's name.
            throw tables::Error(error.kind(),
                                QStringLiteral("the reserve copy of %1 failed: %2").arg(name, error.message()),
                                error.where());
        }
        return;
    }
    if (!live_.exists(name))
        return;
    // The packet wrote nothing there: a copy as the last packet left it has nothing to
    // add, unless another program changed the table since.
    try {
        tables::Table table = live_.open(name);
        copyToReserve(table, name);
    } catch (const tables::Error &error) {
        folderMade_ = false;
        qCWarning(lcAdapter).noquote() << QStringLiteral("packet %1 is stored, but the reserve copy of %2 failed: %3")
                                              .arg(keyText(context), name, error.message());
    }
}

void ReserveCopies::copyToReserve(tables::Table &table, const QString &name)
{
    // The lower-case key lets all spellings of one name share a KeptCopy; operator[] makes a fresh
    // one for the first copy.
    live_.copyAsCommitted(table, reserve_, name, &kept_[name.toLower()]);
}

bool ReserveCopies::restore(const QString &table)
{
    if (!settings_.Reserv || !restoredFromReserve(table))
        return false;
    const tables::ReserveRestore result =
        tables::restoreFromReserve(reserve_, live_, table, table + QStringLiteral(".bak"));
    for (const QString &line : result.logLines(table))
        qCWarning(lcAdapter).noquote() << line;
    return result.outcome == tables::ReserveRestore::Outcome::Restored;
}

void ReserveCopies::madeAnew(const QString &table, const QString &setAsideAs)
{
    alerts_.tableMadeAnew(table, setAsideAs);
}

} // namespace qm::adapter
