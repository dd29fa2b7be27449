#pragma once

#include <QDate>

#include <array>
#include <cstdint>

// The pipes marked for a combined report or a comparison, each for the calendar day
// on which it was marked: a table of 20 entries, of which at most 19 are used.
namespace qm::viewer {

struct MarkedPipe {
    std::int16_t nodeIndex = 0;
    QDate date;
    std::uint8_t dataVersion = 0;
    bool network = false; // a flow computer served by the network server
};

class MarkedPipes {
  public:
    static constexpr int kEntries = 20;
    static constexpr int kMaxMarked = 19;

    enum class Change { Marked, Unmarked, Ignored };

    // Unmarks the node when it is marked for this day, else marks it while fewer
    // than 19 are marked.
    Change toggle(const MarkedPipe &pipe);
    void clear() { *this = MarkedPipes(); }

    int MarkedPipeCount() const { return count_; }
    const MarkedPipe &at(int index) const { return entries_.at(std::size_t(index)); }

  private:
    std::array<MarkedPipe, kEntries> entries_{};
    int count_ = 0;
};

// The data version a marked pipe is compared by: version 37 on board 21 behaves as 38.
int markedDataVersion(int typDan, int nPlat);

} // namespace qm::viewer
