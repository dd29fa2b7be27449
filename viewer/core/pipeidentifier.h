#pragma once

namespace qm::tables {
class Table;
}

namespace qm::ombrel {
class Ombrel;
}

namespace qm::viewer {

struct ViewerState;

// Reads the selected pipe's identification (its ident row and [qor<N>] keys)
// into the state's pipe context. The selection calls it; the reports call it for
// every pipe they print.
class PipeIdentifier {
public:
    virtual ~PipeIdentifier() = default;
    // False when the pipe has no ident row: the context is then reset to its
    // defaults, so that nothing of an earlier pipe survives.
    virtual bool identify(ViewerState& state) = 0;
    // The same from the pipe's row of the live ident table, which the caller has
    // already found there, and ombrel.ini as the caller read it for the pipe.
    virtual void identifyFromRow(ViewerState& state, const tables::Table& identRow, const ombrel::Ombrel& ini) = 0;
};

} // namespace qm::viewer
