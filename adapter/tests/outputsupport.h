#pragma once

#include "adapter/core/alerts.h"
#include "adapter/declarations/packetcontext.h"

#include <vector>

// What the tests of the reserve copies, the FoxPro twins and the legacy files share.
namespace qm::adapter::test {

// Notes each show (true) and hide (false) of the reserve-folder notice, and each
// table made anew as "<table> -> <file set aside>".
class NoticeSpy : public Alerts {
  public:
    void flowOutOfBounds(const FlowViolation &) override {}
    void watchedAlarm(const WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool unavailable) override { notices.push_back(unavailable); }
    void tableMadeAnew(const QString &table, const QString &setAsideAs) override
    {
        madeAnew.append(table + QStringLiteral(" -> ") + setAsideAs);
    }
    void chromatographStatus(const QStringList &) override {}
    std::vector<bool> notices;
    QStringList madeAnew;
};

// Runs what a packet queued for after its commit, as the intake does.
inline void commitPacket(PacketContext &context)
{
    for (std::function<void()> &action : context.takeAfterCommit())
        action();
}

} // namespace qm::adapter::test
