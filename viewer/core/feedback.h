#pragma once

#include <QString>

// What the viewer's core tells the operator and how it shows that it waits; the
// main window answers with message boxes and the busy cursor, the tests note it.
namespace qm::viewer {

class Feedback {
  public:
    virtual ~Feedback() = default;
    // A message with the information icon and the button OK; an empty one, of a
    // problem told before, is not shown.
    virtual void inform(const QString &text) = 0;
    // The busy cursor on (true) or off.
    virtual void waiting(bool busy) = 0;
};

} // namespace qm::viewer
