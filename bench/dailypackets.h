#pragma once

// Daily packets of one pipe as the scanner sends them to the adapter, and the
// adapter's intake set up to store them with its own daily decoders, for the intake
// benchmarks. The records are those of a Tarvenix-family flow computer.

#include "adapter/core/adapter.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/lastrecordquery.h"
#include "platform/tables/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qm::bench {

inline constexpr int kPackets = 20;
inline constexpr int kRecordsPerPacket = 100;
inline constexpr int kRows = kPackets * kRecordsPerPacket;
inline constexpr int kPipe = 51;

// One daily record as its row will hold it.
struct Day {
    QDateTime dat;
    float volume, differential, pressure, temperature, density;
};

// The records of every packet, oldest first.
std::vector<Day> days();
// The records as packets of kRecordsPerPacket records each.
std::vector<QByteArray> packets(const std::vector<Day> &days);
// The sign of a measured value a daily row keeps beside it.
QString mark(float value);
// Appends the daily row of `day` with the fields the daily decoder writes for it.
void writeRow(tables::Table &sutki, int pipe, const Day &day, bool eMass);

// Tarvenix.ini and ombrel.ini of a home folder whose adapter stores the pipe's
// packets; `files` holds the further lines of the [Files] section.
bool writeSettings(const QString &home, const QByteArray &files = {});

// The identification of the pipe, which the intake looks up for each packet.
void makeIdent(const tables::Database &base, const QString &password);

// The adapter of the home folder in QUELMAR_HOME with its intake routed to its
// window, as the adapter runs it.
class DailyIntake {
  public:
    DailyIntake();
    DailyIntake(const DailyIntake &) = delete;
    DailyIntake &operator=(const DailyIntake &) = delete;
    ~DailyIntake();

    // The live tables, as the adapter opens them.
    const tables::Database &base() const;
    // Sends the packets to the adapter's window as the scanner does; false when one
    // was not stored.
    bool store(const std::vector<QByteArray> &packets);
    // Closes the tables it holds, as between runs of the adapter.
    void letGoTables();
    // Opens the tables and gives them to the adapter's holder, as a running adapter
    // holds the tables of its last packets.
    void holdTables(const QStringList &names);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// One run of the intake: its tables made by `fresh` as a run starts with them
// (`fresh` lets go of those the intake holds where it removes them without the
// table layer), the tables `held` opened and held as a running adapter holds them,
// then every packet stored. The seconds and the CPU seconds the storing took;
// nothing when a packet was not stored.
struct IntakeRun {
    double seconds = 0;
    double cpuSeconds = 0;
};
std::optional<IntakeRun> runIntake(DailyIntake &intake, const std::vector<QByteArray> &packets,
                                   const std::function<void()> &fresh, const QStringList &held = {});

// The seconds that `work` took.
double secondsOf(const std::function<void()> &work);

} // namespace qm::bench
