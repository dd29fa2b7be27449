#pragma once

#include "emulators/device/meteringpoint.h"

#include <QDateTime>
#include <QMap>

#include <optional>
#include <utility>

// What the run of meteringpoint.h carried over time, as one device's archives tell
// it. The stretches a device's archives were loaded with fix the gas of their
// stretch; every other stretch takes its gas from the longer one it lies in, so that
// the hours of a day add up to the day and the ten minutes of an hour to the hour.
// Where nothing is fixed, a day carries the day's flow of meteringpoint.h and its
// hours that flow by their shares. A day starts at the contract hour.
//
//   RunHistory history(10);
//   history.fix({day, day.addDays(1)}, 9750.0, 5.0, 6.25);
//   history.gasOf({day.addSecs(3600), day.addSecs(7200)}).volume; // an hour's share of 9750 m3
namespace qm::emulators {

// The stretch a record covers.
struct Stretch {
    QDateTime begin;
    QDateTime end;
};

// The gas of a stretch: its volume (m3 at standard conditions), its mean flow
// (m3/h; of the moment for a stretch without length) and the readings that carry
// that flow.
struct StretchGas {
    double volume = 0;
    double flow = 0;
    metering::RunState state;
};

class RunHistory {
public:
    // `seed` moves the days of the time pattern: devices that differ a little.
    explicit RunHistory(int contractHour, int seed = 0);

    // A day, an hour or ten minutes whose gas an archive tells, with its pressure
    // and temperature; stretches of other lengths fix nothing.
    void fix(const Stretch &stretch, double volume, double pressure, double temperature);

    // The total a device had counted since the start of observation at `at`, as an
    // event tells it; the latest one told counts.
    void fixTotal(const QDateTime &at, double total);
    // The total counted by `at`: the one told last before it and the gas since.
    std::optional<double> totalAt(const QDateTime &at) const;

    StretchGas gasOf(const Stretch &stretch) const;
    double volumeBetween(const QDateTime &begin, const QDateTime &end) const;
    // The contract day, the hour and the ten minutes a moment lies in begin at these.
    QDateTime dayStartOf(const QDateTime &at) const;
    static QDateTime hourStartOf(const QDateTime &at);
    static QDateTime pieceStartOf(const QDateTime &at);

private:
    struct Fixed {
        QDateTime end;
        double volume = 0;
        double pressure = 0;
        double temperature = 0;
    };
    using Stretches = QMap<QDateTime, Fixed>; // by begin

    // The fixed stretches from `begin` up to `end`: their volume and how many.
    static std::pair<double, int> fixedWithin(const Stretches &stretches, const QDateTime &begin,
                                              const QDateTime &end);
    double dayVolume(const QDateTime &day) const;
    double hourVolume(const QDateTime &hour) const;
    double pieceVolume(const QDateTime &piece) const;
    // The pressure and temperature at a moment: of the shortest fixed stretch it
    // lies in, else of its day.
    metering::RunState conditionsAt(const QDateTime &at) const;
    long dayNumber(const QDateTime &day) const;

    int m_contractHour = 0;
    int m_seed = 0;
    Stretches m_days;
    Stretches m_hours;
    Stretches m_pieces;
    QMap<QDateTime, double> m_totals;
};

} // namespace qm::emulators
