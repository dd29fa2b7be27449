#pragma once

#include "platform/report/document.h"

#include <QList>

#include <optional>

// Lays forms out into pages, in one pass. One form alone:
// - the title once at the start (on a page of its own when it forces one), the
//   page header on every page the form prints on but its first unless the
//   first-page-header option is set, the column headers at the top of every page
//   under the page header, the groups and detail rows, the summary once after
//   the last row, the page footer at the foot of every page but its last unless
//   the last-page-footer option is set;
// - a band that does not fit above the page footer moves to the next page; a
//   group header is not printed again on the new page.
// Forms after the first (a composite job) continue on the current page below the
// previous one, unless a title forces a new page:
// - the form's left and right margins place its bands, its top margin applies on
//   the pages it starts, its bottom margin wherever it prints;
// - its page header, when it prints on its first page, prints where the form
//   starts, above its title;
// - a page carries one page footer: the first form that places one keeps it, and
//   later forms on that page print above it and place none of their own.
// Page numbers count through the whole job. A form that has no rows and is not
// printed when empty adds nothing; no form gives a job without pages.
namespace qm::report {

// The job's orientation is `orientation`, by default that of the first form.
Document layOut(const QList<Form *> &forms, std::optional<QPageLayout::Orientation> orientation = {});

} // namespace qm::report
