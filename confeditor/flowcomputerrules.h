#pragma once

#include "confeditor/flowcomputer.h"

#include <QHash>

// Which of the flow-computer editor's fields are shown and which take entries,
// by device type, link kind, number of runs and the boxes ticked.
namespace qm::confeditor {

struct FieldState {
    bool shown = true;
    bool enabled = true;
    bool operator==(const FieldState &) const = default;
};

// The state of every field, by control id; a field's label follows it.
using FieldStates = QHash<int, FieldState>;
FieldStates fieldStates(const FlowComputerSettings &settings);

// A MOSCAD link names the site in the port field.
inline bool portIsSiteNumber(const FlowComputerSettings &settings)
{
    return settings.linkKind() == Link::Moscad;
}

} // namespace qm::confeditor
