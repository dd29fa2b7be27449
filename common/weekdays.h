#pragma once

#include "common/language.h"

#include <array>

// The full weekday names from Sunday (index 0) to Saturday: the scanner's dialogs
// show the Russian ones, the viewer's controller texts those of its language (the
// Ukrainian names were written for the viewer).
namespace qm {

inline constexpr std::array<TwoLanguageText, 7> kWeekdayNames{{
    {u"Воскресенье", u"Неділя"},
    {u"Понедельник", u"Понеділок"},
    {u"Вторник", u"Вівторок"},
    {u"Среда", u"Середа"},
    {u"Четверг", u"Четвер"},
    {u"Пятница", u"П'ятниця"},
    {u"Суббота", u"Субота"},
}};

} // namespace qm
