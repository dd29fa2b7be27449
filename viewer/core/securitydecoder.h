#pragma once

#include "viewer/core/decodeargs.h"
#include "viewer/core/pipecontext.h"

#include <QString>

#include <cstdint>

// The text line of a security-archive record: the event name the view took from
// the family's security Types table, with the channel, the parameter group, the
// command and the line of the record.
namespace qm::viewer {

struct SecurityTexts {
    QString DecodedText;
    QString EventValueText; // the object's name, or empty
    // The record's channel as the security view goes on to read it: for the
    // Mirelda family a channel above 3 counts as none (0).
    std::int16_t N_Canal = 0;
};

SecurityTexts DescribeSecurityObject(const BezopDecodeArgs &args, const PipeContext &pipe);

} // namespace qm::viewer
