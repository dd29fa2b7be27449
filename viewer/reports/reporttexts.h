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
// Authored: what the operator is told of it. %1 is the text; %2 the key it is
// stored under.
inline constexpr ThreeLanguageText kStoredMarginNotANumber{
    u"Отступ отчетов '%1' в Tarvenix.ini, раздел [view], ключ %2, не является числом. Укажите отступы в "
    u"миллиметрах в \"Настройки принтера\".",
    u"Вiдступ звiтiв '%1' у Tarvenix.ini, роздiл [view], ключ %2, не є числом. Вкажiть вiдступи в мiлiметрах у "
    u"\"Налаштування принтера\".",
    u"The report margin '%1' in Tarvenix.ini, section [view], key %2, is not a number. Set the margins in "
    u"millimetres in \"Printer settings\"."};
inline constexpr ThreeLanguageText kTypedMarginNotANumber{
    u"Отступ '%1' не является числом. Укажите отступ в миллиметрах, например 10.",
    u"Вiдступ '%1' не є числом. Вкажiть вiдступ у мiлiметрах, наприклад 10.",
    u"The margin '%1' is not a number. Give the margin in millimetres, 10 for example."};

} // namespace qm::viewer::text
