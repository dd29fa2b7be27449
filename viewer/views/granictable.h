#pragma once

#include "common/granic.h"
#include "common/language.h"
#include "platform/tables/database.h"
#include "viewer/core/feedback.h"

#include <optional>

// The viewer's one way into Granic, the limits table of its working folder, for the
// graph, the limits grid and the live windows: the table is made when missing; one
// that another program holds is tried again and then left alone; a damaged one is
// moved aside (the operator's limits are never deleted), made anew, and the operator
// is told.
namespace qm::viewer {

std::optional<tables::Table> OpenGranic(const tables::Database &work, Feedback &feedback, UiLanguage language,
                                        int tries = 2);

// Granic opened with a row for every row of the ident table of `live`, keyed by its
// N_QorNit, for the limits grid: a new row has all limits 0, an existing one keeps
// them; N_Qor, N_Nit and Nitka are written anew from the key and the ident NameNit.
// Nothing when Granic is left alone. Errors of reading ident reach the caller.
std::optional<tables::Table> PrepareGranic(const tables::Database &live, const tables::Database &work,
                                           Feedback &feedback, UiLanguage language, int tries = 2);

} // namespace qm::viewer
