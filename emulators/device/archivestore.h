#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The archives of an emulated device: per data-kind letter, its records in the
// order the device wrote them. A record's archive index is its position plus the
// archive's first index. A clock set back makes a later record older than the one
// before it, so the order is kept as written, never sorted by time.
namespace qm::emulators {

struct ArchiveRecord {
    QDateTime time;     // naive local time of the device's stamp
    QByteArray content; // the bytes after the stamp; empty: a pattern of the record's position
    bool badCrc = false; // sent with a broken CRC
    bool generated = false; // written by generate(), not loaded
};

class ArchiveStore;

// The distance between generated records: months, or seconds.
struct ArchiveStep {
    int months = 0;
    qint64 seconds = 0;

    QDateTime after(const QDateTime &time, int steps = 1) const;
    // "30s", "5m", "1h", "1d", "1mo".
    static std::optional<ArchiveStep> fromText(const QString &text);
};

// What a device writes into a generated record of the stretch `begin`..`end` at
// `position` of its archive, after the records of `store`; empty for a pattern.
using GeneratedContent = std::function<QByteArray(const ArchiveStore &store, char letter, const QDateTime &begin,
                                                  const QDateTime &end, int position)>;

class ArchiveStore {
public:
    void append(char letter, const ArchiveRecord &record);
    // `count` records from `first` on, `step` apart, filled as the device fills
    // them (setGeneratedContent), else with patterned contents.
    void generate(char letter, const QDateTime &first, const ArchiveStep &step, int count);
    void setGeneratedContent(GeneratedContent content) { m_generatedContent = std::move(content); }
    void setFirstIndex(char letter, std::uint32_t index);
    // Records of `letter` stamped by their date alone: their stretch begins `seconds`
    // after the stamp (at the contract hour), and ends as much after the next stamp.
    void setStampLead(char letter, qint64 seconds);

    // The archives of stretches (days, hours, operative and cycle records, months;
    // a controller's values) that a device writes as time goes on.
    static bool isPeriodic(char letter);
    // Moves every record forward by whole days, as many as let the stretch of the
    // last periodic record end at `now` at the latest: the history then lies just
    // behind it.
    void moveHistoryTo(const QDateTime &now);
    // Adds to each periodic archive of at least two records the records of the
    // stretches that have ended by `now`, the step of its last two records apart,
    // filled as generate() fills them.
    void extendTo(const QDateTime &now);

    const std::vector<ArchiveRecord> &records(char letter) const;
    std::uint32_t firstIndex(char letter) const;

    // Loads a script; on an error nothing is changed and `error` says which line.
    //
    //   # a comment
    //   record <letter> <time> [<hex content>] [badcrc]
    //   generate <letter> <first time> <count> <step>
    //   first-index <letter> <index>
    //
    // Times are "yyyy-MM-ddTHH:mm[:ss]"; steps as ArchiveStep::fromText.
    bool loadScript(const QString &script, QString *error = nullptr);

private:
    QHash<char, std::vector<ArchiveRecord>> m_records;
    QHash<char, std::uint32_t> m_firstIndex;
    QHash<char, qint64> m_stampLead;
    GeneratedContent m_generatedContent;
};

// A time of a script or a command line, as a naive local time.
QDateTime archiveTimeFromText(const QString &text);

} // namespace qm::emulators
