/*
 * Message templates that differ in what fills their single %1: the first takes a pipe key, the
 * others a day. Within each constant the texts stand in the order Russian, Ukrainian, English, so
 * a new message must keep that order and carry %1 in every text.
 */
#pragma once

#include "common/language.h"

// The messages of the reports of all pipes; %1 is the pipe's key or a day in the
// short date format.
namespace qm::viewer::text {

// Adjacent literals join into one string, so the space ending a piece is part of the message. Key
// 123 shows as "(123)".
inline constexpr ThreeLanguageText kNoInstantOrStatOfPipe{
    u"Нет информации о мгновенных значениях или стат. параметрах данного трубопровода (%1). Опросите мгновенные "
    u"значения и стат. параметры",
    u"Вiдсутня iнформацiя про миттевi значення або стат. параметри трубопроводу (%1). Опитайте миттевi значення та "
    u"стат. параметри",
    u"The information about instant data or stat. par. of pipe (%1) is absent. Poll instant data and stat. par."};

inline constexpr ThreeLanguageText kSummaryNoLastDay{
    u"Нельзя создать отчет, нет данных о последних сутках периода %1",
    u"Неможливо зробити звiт, вiдсутнi данi про останню добу перiоду %1",
    u"It's impossible to create the report, last day data of period is absent %1"};

inline constexpr ThreeLanguageText kSummaryNoDailyRecord{
    u"Нельзя создать отчет, нет суточной записи за %1", u"Неможливо зробити звiт, вiдсутнi данi про добовий запис %1",
    u"It's impossible to create the report,  day data %1is absent "};

// A named array, so that one text can fill the three language slots below; the message reads in
// Russian whichever language is chosen.
inline constexpr char16_t kNoAlarmVolumesRussian[] =
    u"Так как нет суточной записи за %1 в отчете не будет данных об аварийных объемах";
inline constexpr ThreeLanguageText kNoAlarmVolumes{kNoAlarmVolumesRussian, kNoAlarmVolumesRussian,
                                                   kNoAlarmVolumesRussian};

} // namespace qm::viewer::text
