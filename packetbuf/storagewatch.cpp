/*
 * Keeps one refusing state for both drain threads under a mutex. Reports are ordered by when
 * packets were sent, not by when answers came in, and a change of state is logged and told once.
 */
#include "packetbuf/storagewatch.h"

#include "packetbuf/log.h"

#include <algorithm>

namespace qm::packetbuf {

void StorageWatch::noteStored(Clock::time_point sentAt)
{
    {
        const std::lock_guard lock(mutex_);
        // The two threads may report out of order, so the latest time is kept.
        lastStoredSentAt_ = std::max(lastStoredSentAt_, sentAt);
        // A packet sent before the refusals were noticed says nothing of now.
        if (!refusing_ || sentAt <= refusingSince_)
            return;
        refusing_ = false;
    }
    // Past the lock, so a notice may call back into the watch without a deadlock.
    qCInfo(lcPacketBuffer) << "the adapter stores again; the held messages follow";
    if (notice_)
        notice_(false, QString());
}

void StorageWatch::noteRefusingAll(const QString &why, Clock::time_point lastRefusedAt,
                                   std::chrono::milliseconds longestPause)
{
    {
        const std::lock_guard lock(mutex_);
        // A packet sent at 12 s and stored outweighs a last refusal sent at 10 s.
        if (refusing_ || lastStoredSentAt_ > lastRefusedAt)
            return;
        refusing_ = true;
        refusingSince_ = Clock::now();
    }
    qCWarning(lcPacketBuffer).noquote()
        << QStringLiteral("the adapter stores nothing (%1): messages wait in the ring files and are offered again "
                          "after a pause that grows to %2 s; a full ring takes no more")
               .arg(why)
               .arg(std::chrono::duration_cast<std::chrono::seconds>(longestPause).count());
    if (notice_)
        notice_(true, why);
}

} // namespace qm::packetbuf
