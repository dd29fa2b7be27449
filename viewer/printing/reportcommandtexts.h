/*
 * Holds operator messages as constants of Russian, Ukrainian and English text, in that order, so
 * the code that shows one picks the language at the time of telling.
 */
#pragma once

#include "common/language.h"

// The messages of the report of the shown view.
namespace qm::viewer::text {

// Has no place for an argument, so it cannot say which pipe is meant.
inline constexpr ThreeLanguageText kNoInstantOrStat{
    u"Отсутствует информация о мгновенных значениях или стат. параметрах данного трубопровода. Опросите "
    u"мгновенные значения и стат. параметры ",
    u"Вiдсутня iнформацiя про миттевi значення або стат. параметри трубопроводу Опитайте миттевi значення та стат. "
    u"параметри",
    u"Instant or stat. params of this pipe are absent Poll instant and stat. params"};

// Takes no argument either, whereas kNoDailyRecord names the day through %1; calling arg() on this
// one would find nothing to replace.
inline constexpr ThreeLanguageText kNoLastDayOfPeriod{u"Нельзя создать отчет, нет данных о последних сутках периода",
                                                      u"Неможливо скласти звiт, вiдсутнi данi про останню добу перiоду",
                                                      u"No data about the last day of the period. To make the report "
                                                      u"is impossible"};

// %1 is the day in the short date format.
inline constexpr ThreeLanguageText kNoDailyRecord{u"Нельзя создать отчет, нет суточной записи за %1",
                                                  u"Неможливо скласти звiт, вiдсутнi добовi данi про %1",
                                                  u"No data about %1 . To make the report is impossible"};

} // namespace qm::viewer::text
