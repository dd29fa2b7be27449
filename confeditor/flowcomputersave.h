#pragma once

#include "common/config/ombrel.h"
#include "confeditor/fields.h"
#include "confeditor/flowcomputer.h"

#include <optional>

// The checks and the writes of the flow-computer editor's "OK".
namespace qm::confeditor {

// A refused entry, with the caption of its box when that is not "Недопустимый параметр".
struct FlowComputerRefusal {
    Refusal refusal;
    QString caption;
    bool operator==(const FlowComputerRefusal &) const = default;
};
using FlowComputerCheck = std::optional<FlowComputerRefusal>;

// The number the entries give: the serial number of a calling-in controller,
// else node × 1000 + address.
int enteredNumber(const FlowComputerSettings &settings);

// The first entry refused, in the editor's order of checks: the number, the link
// against every other flow computer of the same address and link kind, the
// ranges, the link settings. `editedNumber` is the number the editor opened (0 for
// a new flow computer).
FlowComputerCheck checkFlowComputer(const ombrel::Ombrel &ini, int editedNumber, const FlowComputerSettings &settings);

// Writes the section of the entered number under one lock, after the operator
// agreed, from the file as it is then. Of the keys the entries give, those that
// the programs would read otherwise than the dialog showed are written: a key
// missing, or holding a value of another meaning. A key that already means what
// its field shows, and a key of a field the dialog hid, keep their lines as the
// file holds them; every key the entries do not give stays too. A flow computer
// given another number moves there with everything its old section held, what the
// scanner and the adapter learnt of the device included; its archive rows stay
// under the old number. [groups] lastGr is raised to the node.
bool writeFlowComputer(const ombrel::Ombrel &ini, int editedNumber, const FlowComputerSettings &settings);

} // namespace qm::confeditor
