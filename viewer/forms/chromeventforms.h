#pragma once

#include "viewer/core/lifecycle.h"
#include "viewer/forms/listform.h"

// The event lists of a chromatograph controller's pipe: its diagnostic messages
// (TQAv23, over StrAv23) and the interventions in its work (TQVm23, over StrVm23).
// Each prints alone: a title block on the first page (the organisation, the title,
// the controller's address and name, the period and the moment the list was made),
// the column captions once at the top of every page, one 8-point line per row.
namespace qm::viewer {

// A line of a column caption: a shared chromatograph text, or the list's own.
struct ChromCaptionLine {
    QString LangTexts::*shared = nullptr;
    ThreeLanguageText own{};
};

struct ChromEventHeading {
    const char *column;
    std::array<ChromCaptionLine, 3> lines; // an empty line ends the caption
};

struct ChromEventListDescriptor {
    ListLayout layout;
    ThreeLanguageText title;
    ThreeLanguageText addressCaption;
    std::span<const ChromEventHeading> headings;
    // The caption over a group of columns; none when the list has no group.
    const char *group = nullptr;
    ThreeLanguageText groupCaption{};
};

// The two lists by name, in the order the viewer makes them.
std::span<const ChromEventListDescriptor> chromEventLists();
const ChromEventListDescriptor &chromEventList(const char *name);

// The name of the controller as the chromatograph forms print it: cut to 17
// characters, between double quotes.
QString quotedComputerName(const QString &name);

class ChromEventListForm : public ListForm {
  public:
    ChromEventListForm(const ChromEventListDescriptor &descriptor, ViewerState &state, QWidget *owner = nullptr,
                       Clock clock = &QDateTime::currentDateTime);

  private:
    QString titleText() override;
    QStringList titleLines() override;
    void printHeadings() override;

    const ChromEventListDescriptor &descriptor_;
    Clock clock_;
    // The moment the list's first page started: the title's compiler line.
    QDateTime compiledAt_;
};

} // namespace qm::viewer
