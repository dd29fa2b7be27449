#pragma once

#include "common/language.h"

#include <QString>

// The standards a pipe's flow and compressibility are calculated by, as the report
// headers print them: the same texts on the printed header and the text report.
namespace qm::viewer {

struct PipeContext;

// "ГОСТ 8.563" when [qor<N>] flow is 1, else "РД50-213-80".
QString FlowStandardText(const PipeContext &context, UiLanguage language);
// By [qor<N>] compress: "GERG-91" (1), "NX-19" (2), else "РД50-213-80".
QString CompressibilityStandardText(const PipeContext &context, UiLanguage language);

} // namespace qm::viewer
