#pragma once

#include "common/config/tarvenix.h"
#include "common/granic.h"
#include "platform/chart/chart.h"
#include "viewer/core/feedback.h"
#include "viewer/core/markedpipes.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/viewroutines.h"
#include "viewer/core/worktables.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>

// The graph Graf, drawn in the list's place from the work table the current view or
// comparison filled: one quantity (GraphQuantity) of the selected node, with the
// pipe's limit lines from Granic, or the second node of a two-node comparison, or,
// while pipes are marked, one series per marked entry from SravnT.
namespace qm::viewer {

// The y axis that a drawing gets from its lowest and highest value.
struct AxisScale {
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    bool operator==(const AxisScale &) const = default;
};

// Nothing when lo + hi is 0: the chart keeps its own axis. The steps are powers of
// ten taken from the highest value (from the lowest when the highest is 0).
std::optional<AxisScale> AxisScaleOf(double lo, double hi);

// The lowest and highest of the values drawn. A value that is not finite, or lies
// beyond the 64-bit range that the scale cuts to (the 1e50 that some tables store
// for "no value"), stays out.
class ValueSpan {
  public:
    void fold(double value);
    // The scale of the values folded; nothing when none counted.
    std::optional<AxisScale> scale() const;

  private:
    bool any_ = false;
    double lowest_ = 0;
    double highest_ = 0;
};

// The caption of the quantity on the graph (title), and in marked mode.
struct GraphNames {
    bool ICsOption = false; // [view] iCS = 1: [GrafNames] replace the captions
    QString rasx, davl, temper, perepad;

    static GraphNames read(const tarvenix::Tarvenix &ini);
};
QString GraphCaption(char quantity, const ViewerState &state, const GraphNames &names);
QString MarkedGraphCaption(char quantity, const ViewerState &state);
// The caption of a marked comparison: on the screen (Label1), or on the comparison
// report, which words the English volume comparison otherwise.
QString MarkedComparisonCaption(char quantity, const ViewerState &state, bool onReport);

// The x text of a point by the view's kind letter.
QString GraphPointLabel(char kind, const QDateTime &Dat, int Sec05);

// The window's part of the graph.
class GraphWindow {
  public:
    virtual ~GraphWindow() = default;
    virtual chart::Chart &Graf() = 0;
    virtual bool graphVisible() const = 0;
    // Graf in the list's place: MyList2 and DBGrid3 hidden.
    virtual void showGraph() = 0;
    // Graf hidden, MyList2 shown.
    virtual void showList() = 0;
    // An item of the graph's pop-up menu Graf_Pop (N30, N34, N35, N36, N59): its
    // caption and its state, each where given.
    virtual void setGraphItem(const char *item, std::optional<QString> caption, std::optional<bool> enabled = {}) = 0;
    // The caption over the list and the graph (Label1).
    virtual void setTitle(const QString &text) = 0;
};

struct GraphServices {
    ViewerState &state;
    // The working folder: Sgraf, SravnT and Granic.
    WorkTables &work;
    GraphWindow &window;
    Feedback &feedback;
    // Tarvenix.ini as it is now.
    std::function<tarvenix::Tarvenix()> settings;
    // Fills SravnT again for the quantity (the marked comparison by hours or days).
    std::function<void()> compareMarked = {};
    // The two-node comparison's caption for the quantity.
    std::function<QString()> compareCaption = {};
    // How often a busy Granic is tried before the graph goes without limits.
    int granicTries = 2;
};

// The pipe's limits of the quantity; none (0 and 0) when it has no row or Granic is
// busy.
granic::Limits GraphLimits(GraphServices &services, char quantity);

// Draws the graph of the current mode.
void N_GrafClick(GraphServices &services);
// Draws one series per marked entry from SravnT.
void N_GrafSravn(GraphServices &services, std::span<const MarkedPipe> entries);
// The entries in use of the marked pipes, in marking order.
std::vector<MarkedPipe> MarkedEntries(const MarkedPipes &marks);

// A quantity item of Graf_Pop: the new quantity, the captions of a comparison, the
// graph drawn anew.
void GraphQuantityItem(GraphServices &services, char quantity);
// Before Graf_Pop opens: its items' captions and states.
void PopEPopup(GraphServices &services);

// The graph's routine and its quantity items (N30Click .. N59Click) in the registry.
void registerGraph(ViewRoutines &routines, GraphServices &services);

} // namespace qm::viewer
