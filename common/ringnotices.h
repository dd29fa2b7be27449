#pragma once

#include "platform/profile/profile.h"

#include <QString>

namespace qm {

// How many messages each full ring of the packet buffer did not take, kept by the
// packet buffer in its home folder, a section per ring file, for as long as the
// ring stays full: so that a restart tells it again, and so that the network
// server sees the calling-in ring take messages again without a message of its own.
class RingNotices {
  public:
    static constexpr char kFileName[] = "buf_notices.ini";
    static constexpr char kCallingInRing[] = "buf_rtv.bin";

    explicit RingNotices(const QString &homeDir);

    const QString &path() const { return file_.path(); }
    // 0 when the ring is not told full.
    int notTaken(const QString &ring) const;
    bool isFull(const QString &ring) const { return notTaken(ring) > 0; }
    bool keepFull(const QString &ring, int notTaken);
    bool keepTakesAgain(const QString &ring);

  private:
    profile::IniFile file_;
};

} // namespace qm
