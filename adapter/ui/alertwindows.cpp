/*
 * Passes each alert on to the window that shows it, and gives the work database to the two windows
 * that use it.
 */
#include "adapter/ui/alertwindows.h"

namespace qm::adapter::ui {

// The desk keeps a reference to the history window, so `brow_` must stay declared before `desk_`.
AlertWindows::AlertWindows() : desk_(brow_) {}

void AlertWindows::useWorkDatabase(const tables::Database &work)
{
    brow_.useWorkDatabase(work);
    diagn_.useWorkDatabase(work);
}

void AlertWindows::flowOutOfBounds(const FlowViolation &violation)
{
    desk_.showViolation(violation);
}

void AlertWindows::watchedAlarm(const WatchedAlarm &alarm)
{
    diagn_.showAlarm(alarm);
}

void AlertWindows::reserveFolderUnavailable(bool unavailable)
{
    backUp_.showFolderUnavailable(unavailable);
}

void AlertWindows::tableMadeAnew(const QString &table, const QString &setAsideAs)
{
    backUp_.addTableMadeAnew(table, setAsideAs);
}

void AlertWindows::chromatographStatus(const QStringList &lines)
{
    sta_.addStatus(lines);
}

} // namespace qm::adapter::ui
