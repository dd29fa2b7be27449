/*
 * Checks the two functions that turn request data into Russian display text: the name of a request
 * kind, chosen by its letter and two flags, and the text for a run byte. Both tests compare whole
 * strings, so a changed abbreviation or full stop in a caption fails here.
 */
#include "scanner/channel/requestnames.h"

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

// Letters are case-sensitive: 'n' gives the constants, 'N' the fixed configuration. A letter
// outside the known set, here 'z' or '\0', must give the unknown-data name, even with both flags
// set.
TEST(RequestKindName, EveryLetter)
{
    // Only 'w' and 'f' stand here twice, because their name depends on the flags: 'f' with
    // noless25 names the measuring channels, with cosvari the configuration.
    const struct {
        char letter;
        bool cosvari;
        bool noless25;
        const char *name;
    } rows[] = {
        {'i', false, false, "Параметры идентификации"},
        {'N', false, false, "Неизмен. парам. конфигур."},
        {'V', false, false, "Идентиф. и призн. сост."},
        {'c', false, false, "Мгнов. параметры"},
        {'s', false, false, "Стат. параметры"},
        {'O', false, false, "Опер. стат. параметры"},
        {'w', true, false, "Параметры хим. состава"},
        {'w', false, true, "Стат. параметры"},
        {'y', false, false, "Сист. параметры"},
        {'d', false, false, "Суточные данные"},
        {'h', false, false, "Оперативные данные"},
        {'a', false, false, "Данные об авариях"},
        {'u', false, false, "Данные о вмешат."},
        {'b', false, false, "Архив безопасности"},
        {'F', false, false, "Данные о составе газа"},
        {'f', false, true, "Параметры изм. каналов"},
        {'f', true, false, "Параметры конфигурации"},
        {'n', false, false, "Константы"},
        {'r', false, false, "Часовые данные"},
        {'k', false, false, "Цикловые данные"},
        {'K', false, false, "Цикл. данные по инд."},
        {'p', false, false, "Месячные данные"},
        {'t', false, false, "Данные о времени"},
        {'L', false, false, "Суточные аварийные"},
        {'X', false, false, "Индексы базы"},
        {'I', false, false, "Идентификатор Hemlar"},
        {'S', false, false, "Идентификатор Hemlar"},
        {'A', false, false, "Диагностика Hemlar"},
        {'U', false, false, "Вмешательства Hemlar"},
        {'Q', false, false, "Оценка кач. калибровки Hemlar"},
        {'M', false, false, "5 мин. мгнов. знач. парам. газа Hemlar"},
        {'H', false, false, "Часовые знач. парам. газа Hemlar"},
        {'D', false, false, "Суточные знач. парам. газа Hemlar"},
        {'R', false, false, "Скользящие средн. знач. парам. Hemlar"},
        {'z', false, false, "Неизвестные данные"},
        {'\0', true, true, "Неизвестные данные"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed letter tells which row
    // failed.
    for (const auto &row : rows)
        EXPECT_EQ(RequestKindName(row.letter, row.cosvari, row.noless25), QString::fromUtf8(row.name)) << row.letter;
}

// Run bytes count from 0 but are shown from 1, so 2 reads "3"; 255 stands for all runs. The
// neighbours just outside the range, 3 and -1, give an empty text, not a number.
TEST(RunNumberText, RunBytes)
{
    EXPECT_EQ(RunNumberText(0), "1");
    EXPECT_EQ(RunNumberText(2), "3");
    EXPECT_EQ(RunNumberText(255), QString::fromUtf8("Все"));
    EXPECT_EQ(RunNumberText(3), "");
    EXPECT_EQ(RunNumberText(-1), "");
}

} // namespace
} // namespace qm::scanner
