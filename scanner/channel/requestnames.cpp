/*
 * Turns request letters and run bytes into the Russian texts shown to operators. Names come from a
 * fixed table, after two exceptions that depend on the computer.
 */
#include "scanner/channel/requestnames.h"

#include "scanner/channel/texts.h"

#include <QStringView>

namespace qm::scanner {

namespace {

struct Name {
    char letter;
    QStringView text;
};

// Letters are case-sensitive: 'd' and 'D' name different requests. The search takes the first
// match, so a letter entered twice would show only its first text.
constexpr Name kNames[] = {
    {'i', u"Параметры идентификации"},
    {'N', u"Неизмен. парам. конфигур."},
    {'V', u"Идентиф. и призн. сост."},
    {'c', u"Мгнов. параметры"},
    {'s', u"Стат. параметры"},
    {'O', u"Опер. стат. параметры"},
    {'w', u"Стат. параметры"},
    {'y', u"Сист. параметры"},
    {'d', u"Суточные данные"},
    {'h', u"Оперативные данные"},
    {'a', u"Данные об авариях"},
    {'u', u"Данные о вмешат."},
    {'b', u"Архив безопасности"},
    {'F', u"Данные о составе газа"},
    {'f', u"Параметры конфигурации"},
    {'n', u"Константы"},
    {'r', u"Часовые данные"},
    {'k', u"Цикловые данные"},
    {'K', u"Цикл. данные по инд."},
    {'p', u"Месячные данные"},
    {'t', u"Данные о времени"},
    {'L', u"Суточные аварийные"},
    {'X', u"Индексы базы"},
    {'I', u"Идентификатор Hemlar"},
    {'S', u"Идентификатор Hemlar"},
    {'A', u"Диагностика Hemlar"},
    {'U', u"Вмешательства Hemlar"},
    {'Q', u"Оценка кач. калибровки Hemlar"},
    {'M', u"5 мин. мгнов. знач. парам. газа Hemlar"},
    {'H', u"Часовые знач. парам. газа Hemlar"},
    {'D', u"Суточные знач. парам. газа Hemlar"},
    {'R', u"Скользящие средн. знач. парам. Hemlar"},
};

constexpr QStringView kCosvariComposition = u"Параметры хим. состава";
constexpr QStringView kMeasuringChannels = u"Параметры изм. каналов";
constexpr QStringView kUnknown = u"Неизвестные данные";

} // namespace

QString RequestKindName(char letter, bool cosvari, bool noless25)
{
    // The exceptions must be tested before the table, which also holds 'w' and 'f' with their
    // ordinary names. Each flag affects its own letter only, so noless25 does not change 'w'.
    if (letter == 'w' && cosvari)
        return kCosvariComposition.toString();
    if (letter == 'f' && noless25)
        return kMeasuringChannels.toString();
    for (const Name &name : kNames) {
        if (name.letter == letter)
            return name.text.toString();
    }
    return kUnknown.toString();
}

QString RunNumberText(int runByte)
{
    // The byte counts runs from 0 and the text from 1. Bytes 3 to 254 and negative values match
    // neither case and give an empty string.
    if (runByte >= 0 && runByte <= 2)
        return QString::number(runByte + 1);
    if (runByte == 255)
        return text::kAllRuns.toString();
    return {};
}

} // namespace qm::scanner
