#pragma once

#include "viewer/forms/flowbody.h"

#include <span>

// The energy bodies of boards 26 to 29: the flow body frame with quantity slots
// for density, heat of combustion and energy. Which quantity a slot shows follows
// the bits of [qor<N>] cmd8b96 through one slot table, so that the variants of a
// body differ only in their rows of that table.
namespace qm::viewer {

// The quantities a device reports beside the volumes: bits 1, 2 and 3 of cmd8b96.
struct EnergyBits {
    bool energy = false;
    bool density = false;
    bool heat = false;

    friend bool operator==(const EnergyBits &, const EnergyBits &) = default;
};

EnergyBits energyBitsOf(const PipeContext &context);

// The bodies the slot table serves: of a period, or of a month with a total a day.
enum class EnergyBodyKind { Meter, Orifice, SummaryMeter, SummaryOrifice };

// What the `slotCount` slots of a body show for the pipe's bits, in the report's
// language. A base body (three slots) shows density, heat of combustion and
// energy whatever the bits; a variant shows the quantities its bits name, and a
// variant printed for bits it was not chosen for leaves its slots blank.
QuantitySlots energySlots(EnergyBodyKind kind, int slotCount, const ViewerState &state);

// The twelve energy bodies by name (TQRep_Energy, ..., TQRepMEnDiaf1).
std::span<const FlowBodyDescriptor> energyBodies();
const FlowBodyDescriptor &energyBody(const char *name);

} // namespace qm::viewer
