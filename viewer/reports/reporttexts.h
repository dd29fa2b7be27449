#pragma once

#include "common/language.h"

// The texts of the report command and its jobs.
namespace qm::viewer::text {

// Authored: the complex printed an empty body for a pipe without a report form.
inline constexpr ThreeLanguageText kNoReportForm{u"Нет формы отчета для данного трубопровода",
                                                 u"Немає форми звiту для даного трубопроводу",
                                                 u"No report form for this pipe"};

// The number parser's message on a margin that is no number; %1 is the text.
inline constexpr char16_t kNotAFloat[] = u"'%1' is not a valid floating point value";

} // namespace qm::viewer::text
