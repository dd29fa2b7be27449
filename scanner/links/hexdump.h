#pragma once

#include <QString>

#include <cstdint>

// The exchange dump of a device frame: each byte as two lowercase hex digits and a
// blank ("0a ff "), a byte that holds a password or an access code as "** ".
namespace qm::scanner {

struct FrameSecrets;

QString hexDump(const std::uint8_t *bytes, int count, const FrameSecrets &secrets);

} // namespace qm::scanner
