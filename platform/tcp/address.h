#pragma once

#include <QString>

#include <optional>

#include <netinet/in.h>

// IPv4 addresses of TCP peers, as the complex writes them in its ini files.
namespace qm::tcp {

// A dotted address in any form the classic parser takes ("10.0.0.5", "10.5",
// "0x0a.0.0.5"); "255.255.255.255" is an address like any other.
std::optional<in_addr> ParseDottedAddress(const QString &text);

struct ResolvedAddress {
    enum class Status { Ok, UnknownHost, UnknownService };
    Status status = Status::Ok;
    sockaddr_in address{};
};

// The IPv4 address of `host` (dotted, else a name for the system's resolver) and
// `service` (a port number, else a TCP service name). A port beyond 65535 is no
// port: it counts as an unknown service.
ResolvedAddress ResolveAddress(const QString &host, const QString &service);

} // namespace qm::tcp
