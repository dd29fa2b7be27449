/*
 * Turns a host text and a service text into an IPv4 socket address in network byte order.
 * ResolveAddress reads the host as a dotted address first and asks the system's resolver only when
 * that fails; the service is read as a number before it is looked up by name. The host is settled
 * before the port, so two bad texts give UnknownHost.
 */
#include "platform/tcp/address.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netdb.h>

#include <array>
#include <memory>

namespace qm::tcp {

namespace {

std::optional<in_addr> lookUpHost(const QByteArray &host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    // Frees the resolver's list on return, after the first entry's address has been copied out.
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
    return reinterpret_cast<const sockaddr_in *>(found->ai_addr)->sin_addr;
}

std::optional<in_port_t> lookUpPort(const QString &service)
{
    bool number = false;
    const uint port = service.trimmed().toUInt(&number);
    // A number is never looked up as a name: "4001" goes through htons, while "70000" gives
    // nullopt.
    if (number)
        return port <= 65535 ? std::optional<in_port_t>(htons(static_cast<in_port_t>(port))) : std::nullopt;
    servent entry{};
    servent *found = nullptr;
    std::array<char, 1024> buffer{};
    if (::getservbyname_r(service.toLatin1().constData(), "tcp", &entry, buffer.data(), buffer.size(), &found) != 0
        || found == nullptr)
        return std::nullopt;
    // The service entry holds its port in network byte order already, so it needs no htons.
    return static_cast<in_port_t>(found->s_port);
}

} // namespace

std::optional<in_addr> ParseDottedAddress(const QString &text)
{
    in_addr address{};
    if (::inet_aton(text.toLatin1().constData(), &address) == 0)
        return std::nullopt;
    return address;
}

ResolvedAddress ResolveAddress(const QString &host, const QString &service)
{
    ResolvedAddress result;
    result.address.sin_family = AF_INET;
    std::optional<in_addr> address = ParseDottedAddress(host);
    if (!address)
        address = lookUpHost(host.toLatin1());
    if (!address) {
        result.status = ResolvedAddress::Status::UnknownHost;
        return result;
    }
    result.address.sin_addr = *address;
    const std::optional<in_port_t> port = lookUpPort(service);
    if (!port) {
        result.status = ResolvedAddress::Status::UnknownService;
        return result;
    }
    result.address.sin_port = *port;
    return result;
}

} // namespace qm::tcp
