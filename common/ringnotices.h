#pragma once

#include "platform/profile/profile.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace qm {

// What the packet buffer tells of its rings while it holds, kept in its home
// folder, a section per ring file, so that a restart tells it again: how many
// messages a full ring did not take (the network server reads it too, to see the
// calling-in ring take messages again without a message of its own), and since
// when each stream of the ring has waited for the adapter.
class RingNotices {
  public:
    static constexpr char kFileName[] = "buf_notices.ini";
    static constexpr char kCallingInRing[] = "buf_rtv.bin";

    // A pipe's or a device's records of one letter, numbered by the ring's drain.
    using Stream = std::uint64_t;

    explicit RingNotices(const QString &homeDir);

    const QString &path() const { return file_.path(); }
    // 0 when the ring is not told full.
    int notTaken(const QString &ring) const;
    bool isFull(const QString &ring) const { return notTaken(ring) > 0; }
    bool keepFull(const QString &ring, int notTaken);
    bool keepTakesAgain(const QString &ring);

    // In UTC; a value that does not read as a time is left out.
    QHash<Stream, QDateTime> waitingSince(const QString &ring) const;
    bool keepWaiting(const QString &ring, Stream stream, const QDateTime &since);
    bool keepNoLongerWaiting(const QString &ring, const QList<Stream> &streams);

  private:
    // A section left without keys goes too.
    bool removeKeys(const QString &ring, const QStringList &keys);

    profile::IniFile file_;
};

} // namespace qm
