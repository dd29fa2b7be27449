#pragma once

#include "platform/tables/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The warnings the adapter gives the operator at the dispatch centre. The parts
// that detect a condition call Alerts; the alert windows of the UI show it.
namespace qm::adapter {

// A flow outside the bounds of its pipe (a row of ContRasx).
struct FlowViolation {
    std::int32_t N_QorNit = 0;
    QDateTime Dat;
    double Rasx = 0;
};

// A watched alarm code that was stored (a row of ContAv).
struct WatchedAlarm {
    std::int32_t N_QorNit = 0;
    QDateTime Dat;
    int cod = 0;
    QString Avar; // the alarm text
};

class Alerts {
  public:
    virtual ~Alerts() = default;

    // Shows the flow-bound window with the violation.
    virtual void flowOutOfBounds(const FlowViolation &violation) = 0;
    // Shows the alarm window with the alarm and makes it blink until acknowledged.
    virtual void watchedAlarm(const WatchedAlarm &alarm) = 0;
    // Shows, or hides again, the notice that the reserve folder cannot be used.
    virtual void reserveFolderUnavailable(bool unavailable) = 0;
    // Shows, until the operator closes it, that a damaged table could not be put back
    // from the reserve: its file was set aside to `setAsideAs` and the table made anew.
    virtual void tableMadeAnew(const QString &table, const QString &setAsideAs) = 0;
    // Adds a block to the chromatograph status report (a new report when the
    // window was closed) and shows it, blinking until acknowledged.
    virtual void chromatographStatus(const QStringList &lines) = 0;
};

// The pipe key as the alert windows show it: flow computer and run.
inline std::int32_t computerOf(std::int32_t pipeKey)
{
    return pipeKey / 10;
}
inline std::int32_t runOf(std::int32_t pipeKey)
{
    return pipeKey % 10;
}

// Acknowledges one watched alarm: deletes the last row of ContAv in the working
// folder and returns the row that is last now, or nothing when none is left (or
// the table does not exist). Errors of the table layer reach the caller.
std::optional<WatchedAlarm> acknowledgeWatchedAlarm(const tables::Database &work);

} // namespace qm::adapter
