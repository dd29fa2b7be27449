#pragma once

#include "viewer/forms/listform.h"

// The event lists of a pipe: the alarm and diagnostic messages (TQAv), the
// interventions with old and new values (TQVm) and the security archive (TQBezop),
// one printed line per row of the work table that the event views filled.
namespace qm::viewer {

struct EventListHeading {
    const char *column;
    ThreeLanguageText text;
    // The quantity heading: the pipe's quantity word and ", м3", in every language.
    bool quantity = false;
};

struct EventListDescriptor {
    ListLayout layout;
    ThreeLanguageText title;
    std::span<const EventListHeading> headings;
};

// The three lists by name, in the order the viewer makes them.
std::span<const EventListDescriptor> eventLists();
const EventListDescriptor &eventList(const char *name);

class EventListForm : public ListForm {
  public:
    EventListForm(const EventListDescriptor &descriptor, ViewerState &state, QWidget *owner = nullptr);

  private:
    QString titleText() override;
    void printHeadings() override;

    const EventListDescriptor &descriptor_;
};

} // namespace qm::viewer
