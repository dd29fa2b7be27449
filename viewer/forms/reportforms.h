#pragma once

#include "platform/report/form.h"
#include "viewer/core/viewerstate.h"

#include <QString>

#include <functional>
#include <span>
#include <vector>

class QWidget;

// The report forms that live for the whole run of the viewer: made at start, while
// the splash window counts them, each with the main window as its owner and the
// viewer's state to read.
namespace qm::viewer {

struct ReportFormEntry {
    const char *name; // the form's name, its object name
    std::function<QWidget *(QWidget *owner, ViewerState &state)> create;
};

// The viewer's report forms, in the order they are made.
std::span<const ReportFormEntry> reportForms();

// Makes every form of `entries`; `progress` hears how many are made, after each.
std::vector<QWidget *> createReportForms(std::span<const ReportFormEntry> entries, QWidget *owner, ViewerState &state,
                                         const std::function<void(int made)> &progress);

// The report form a widget of the registry prints; null for the dialogs among them.
// A form class that derives from none of the forms' bases is added here.
report::Form *reportFormOf(QWidget *widget);

} // namespace qm::viewer
