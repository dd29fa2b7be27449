#pragma once

// The window records of a running complex: the scanner's hidden window for each
// of its 254 channels and the main windows of its programs, 258 in all. A
// benchmark has a child process hold those it does not make itself, so that each
// of its window look-ups pays for as many records as in the running complex.

#include <QProcess>

#include <optional>

namespace qm::bench {

inline constexpr int kComplexWindows = 258;

// In the child: when the arguments ask for it, registers the windows and runs
// until it is killed; nothing when they do not.
std::optional<int> holdWindowsIfAsked(int argc, char *argv[]);

class ComplexWindows {
  public:
    ComplexWindows() = default;
    ComplexWindows(const ComplexWindows &) = delete;
    ComplexWindows &operator=(const ComplexWindows &) = delete;
    ~ComplexWindows();

    // Starts this program as the child that holds the windows which, with the
    // benchmark's `own`, make kComplexWindows; returns once they are registered.
    bool start(int own);

  private:
    QProcess holder_;
};

} // namespace qm::bench
