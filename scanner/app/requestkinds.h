#pragma once

#include <QStringView>

#include <array>
#include <optional>

// The request-kind radio buttons of the main dialog: the letter each starts, the
// letter by which the dispatcher selects it, and whether a dispatcher request
// without the database flag fills the period begin.
namespace qm::scanner::app {

struct RequestKind {
    int id;               // control id
    QStringView caption;
    char letter;          // the request it starts
    char dispatcherLetter; // the PollRequestWord letter that selects it
    bool fillsPeriod;
    bool controller;      // in the group of the chromatograph controller
};

inline constexpr std::array<RequestKind, 28> kRequestKinds{{
    {1000, u"Идентификация", 'i', 'i', false, false},
    {1001, u"Системные", 'y', 'y', false, false},
    {1002, u"Мгновенные", 'c', 'c', false, false},
    {1003, u"Статические", 's', 's', false, false},
    {1004, u"Атм/Плотн/CO2/N2", 'w', 'w', false, false},
    {1005, u"Суточные", 'd', 'd', true, false},
    {1006, u"Оперативные", 'h', 'h', true, false},
    {1007, u"Диагностика", 'a', 'a', true, false},
    {1008, u"Вмешательства", 'u', 'u', true, false},
    {1009, u"Опер. стат. парам.", 'O', 'O', false, false},
    {1010, u"Параметры конф (MR)", 'f', 'f', false, false},
    {1011, u"Часовые (MR)", 'r', 'r', true, false},
    {1012, u"Цикловые (MR)", 'k', 'k', true, false},
    {1013, u"Константы (MR)", 'n', 'n', false, false},
    {1014, u"Суточные аварийные", 'L', 'L', true, false},
    {1015, u"Диагностика ", 'A', 'A', true, true},
    {1035, u"Вмешательства ", 'U', 'U', true, true},
    {1036, u"5 мин. мгнов. значения", 'M', 'M', true, true},
    {1045, u"Часовые значения", 'H', 'H', true, true},
    {1046, u"Суточные значения", 'D', 'D', true, true},
    {1047, u"Идентификация", 'S', 'I', false, true},
    {1048, u"Оценка качества калибр.", 'Q', 'Q', true, true},
    {1049, u"Скользящ. средние знач.", 'R', 'R', false, true},
    {1101, u"Месячные данные", 'p', 'p', true, false},
    {1102, u"Цикл. по индексу", 'K', 'K', false, false},
    {1134, u"Коррекция времени", 't', 't', false, false},
    {1177, u"Архив безопасности", 'b', 'b', true, false},
    {1051, u"Состав газа", 'F', 'F', true, false},
}};

// The constants request, shown only when [groups] const is set.
inline constexpr int kConstantsKind = 1013;
// The cycle-by-index request, which also shows the cycle-request dialog.
inline constexpr int kCycleByIndexKind = 1102;

// The button a dispatcher letter selects; none for a letter not in the table.
std::optional<RequestKind> kindOfDispatcherLetter(char letter);
std::optional<RequestKind> kindOfId(int id);

// Whether a click on this button sets the period edits anew (some leave them as
// they were).
bool reevaluatesPeriod(int id);
// Whether the period edits are open while this button is selected and the
// database box is clear.
bool opensPeriod(int id);

} // namespace qm::scanner::app
