#pragma once

#include "common/config/ombrel.h"
#include "platform/tables/database.h"
#include "viewer/core/markedpipes.h"
#include "viewer/core/viewerstate.h"

#include <QDate>

#include <functional>
#include <optional>

// What selecting a node of the left tree sets: the pipe (an object's first member),
// its [qor<N>] options, its identification and its ident row's contract hour; and
// the marking of pipes for combined reports by a double click.
namespace qm::viewer {

class PipeIdentifier;

// The [qor<N>] options of the pipe's flow computer, `run` its run.
void readQorOptions(const ombrel::SectionReader<ombrel::Kind::Qor> &section, int run, PipeContext &context);

class PipeSelection {
  public:
    enum class Outcome {
        Selected,  // the pipe's ident row was found: the shown view may run again
        NotFound,  // no ident row: the contract hour is 09:00, the list is hidden
        NoMembers, // an object without members selects nothing: the view closes
        Ignored,   // a selection already running, or no such node
    };

    // Told of each selection's ident row: the table standing on it, or nullptr when
    // the pipe has none; and of ombrel.ini as the selection read it.
    using IdentRead = std::function<void(const tables::Table *ident, const ombrel::Ombrel &ini)>;

    // Without an identifier the context keeps what the selection itself sets.
    PipeSelection(ViewerState &state, tables::Database varpel, ombrel::Ombrel ombrel, PipeIdentifier *identifier,
                  IdentRead identRead = {});

    // The node of the left tree at this index became selected.
    Outcome MyList1Change(int nodeIndex);

    // The pipe of this key chosen outside the tree (the live values window): its
    // whole context is loaded as a node's selection loads it, the tree's node stays.
    Outcome selectPipe(int pipeKey);

    // Marks the node's pipe for the calendar day, or unmarks it when it is marked
    // for that day.
    MarkedPipes::Change MyList1DblClick(int nodeIndex, QDate day);

    // The view menu opens: the family and the unit texts from the ident row of the
    // flow computer's key (a network-served pipe's first run row).
    void IfTv();

    // ombrel.ini where the viewer reads it.
    const ombrel::Ombrel &ombrel() const { return ombrel_; }

  private:
    struct Located {
        bool found = false;
        int typDan = 0;
        int nPlat = 0;
    };
    Outcome loadPipe(int pipeKey, const std::optional<QString> &objectCaption);
    Located locateIdent(bool ipServ, const std::function<void(const tables::Table &)> &onFound) const;
    void clearPipeContext();

    ViewerState &state_;
    tables::Database varpel_;
    ombrel::Ombrel ombrel_;
    PipeIdentifier *identifier_;
    IdentRead identRead_;
    bool selecting_ = false;
};

} // namespace qm::viewer
