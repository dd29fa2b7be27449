#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The times of device records, and the times the tables store, are wall-clock
// readings: the date and the time of day that the device's clock showed, never
// turned into an instant through the time zone. A device that keeps local time
// stamps a record in the hour that a change to summer time skips (its clock may
// keep winter time, or its day may end at a contract hour in that hour), and gives
// two records the same reading in the hour that the change to winter time repeats;
// the tables hold each as the device said it, and the viewer shows the same text.
//
// In memory such a reading is a QDateTime in Qt::UTC, which no summer-time rule
// moves: every reading exists, it is stored and read back as the same text, two
// readings compare as their texts do, and an hour added is an hour on the clock
// face. A reading is compared only with readings, never with a local time.
namespace qm {

inline QDateTime wallClock(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

// The reading of `moment`: its own date and time of day, whatever its time spec
// (also a local time that the change to summer time skips, which Qt holds as
// invalid but with its date and time); a null moment gives a null reading.
inline QDateTime wallClock(const QDateTime &moment)
{
    return wallClock(moment.date(), moment.time());
}

} // namespace qm
