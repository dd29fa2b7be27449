/*
 * Writes warnings about peers to the server's log and limits their rate. serviceEnded() builds one
 * line from the drop counts that are not zero and passes it to note(), which counts lines in a
 * window of a minute and either logs or holds back.
 */
#include "netserver/peerlog.h"

#include "netserver/log.h"

#include <QStringList>

namespace qm::netserver {

namespace {

constexpr std::chrono::minutes kWindow(1);

} // namespace

PeerLog::PeerLog(int perMinute) : perMinute_(perMinute) {}

void PeerLog::serviceEnded(const QHostAddress &peer, int slot, const PacketFramer::Drops &drops,
                           Clock::time_point now)
{
    if (!drops.any())
        return;
    QStringList what;
    if (drops.garbage > 0)
        what << QStringLiteral("%1 bytes outside any frame").arg(drops.garbage);
    if (drops.badLength > 0)
        what << QStringLiteral("%1 frames with a length outside 34..1400").arg(drops.badLength);
    if (drops.badCrc > 0)
        what << QStringLiteral("%1 frames with a bad CRC").arg(drops.badCrc);
    if (drops.stalled > 0)
        what << QStringLiteral("%1 frames whose bytes stopped coming").arg(drops.stalled);
    note(QStringLiteral("the connection from %1 in slot %2 ended; dropped: %3")
             .arg(peer.toString())
             .arg(slot)
             .arg(what.join(QStringLiteral(", "))),
         now);
}

void PeerLog::note(const QString &line, Clock::time_point now)
{
    // The window opens with the first line after the old one ran out, not on the clock's minute.
    // heldBack_ is not reset here: with 30 a minute and 45 lines, the 15 held back are told by the
    // first line of the next window.
    if (now - windowStart_ >= kWindow) {
        windowStart_ = now;
        inWindow_ = 0;
    }
    if (inWindow_ >= perMinute_) {
        ++heldBack_;
        return;
    }
    ++inWindow_;
    if (heldBack_ > 0) {
        qCWarning(lcNetServer).noquote() << line << QStringLiteral("(%1 such lines held back before)").arg(heldBack_);
        heldBack_ = 0;
        return;
    }
    qCWarning(lcNetServer).noquote() << line;
}

} // namespace qm::netserver
