/*
 * Keeps two maps in step: each serial with its open connections and usual address, and each
 * connection with the serials it presented, so that the end of a connection finds its serials
 * without a search.
 */
#include "netserver/deviceaddresses.h"

namespace qm::netserver {

QList<QHostAddress> DeviceAddresses::noteMessage(const void *connection, std::uint32_t serial,
                                                 const QHostAddress &peer, Clock::time_point now)
{
    Calls &calls = serials_[serial];
    calls.open[connection] = peer;
    presented_[connection].insert(serial);

    QList<QHostAddress> others;
    const auto add = [&](const QHostAddress &address) {
        if (!address.isEqual(peer) && !others.contains(address))
            others.append(address);
    };
    for (const auto &[other, address] : calls.open)
        add(address);
    if (!calls.usual.isNull() && now - calls.usualAt < wait_)
        add(calls.usual);
    // A contradicted message leaves usual and usualAt as they were, so it neither takes over the
    // address nor prolongs its hold.
    if (others.isEmpty()) {
        calls.usual = peer;
        calls.usualAt = now;
    }
    return others;
}

void DeviceAddresses::connectionEnded(const void *connection, Clock::time_point now)
{
    const auto presented = presented_.find(connection);
    if (presented == presented_.end())
        return;
    // The lookup adds no entry: a serial stays in the map while a connection is open for it.
    for (const std::uint32_t serial : presented->second)
        serials_[serial].open.erase(connection);
    presented_.erase(presented);
    std::erase_if(serials_, [&](const auto &entry) {
        const Calls &calls = entry.second;
        return calls.open.empty() && (calls.usual.isNull() || now - calls.usualAt >= wait_);
    });
}

} // namespace qm::netserver
