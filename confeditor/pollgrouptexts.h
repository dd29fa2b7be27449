/*
 * Gathers the editor's wording as UTF-16 constants, which the code turns into strings with
 * QString::fromUtf16, relying on the terminating zero of each literal. The table of request
 * letters at the end is more than wording: its order and size also shape the letters dialog's data
 * and the order of the letters it produces.
 */
#pragma once

#include <array>

// The poll group editor's texts.
namespace qm::confeditor::text {

inline constexpr char16_t PollGroupsCaption[] = u"Конфигурация групп опроса";
// In Qt labels and menus the ampersand is not shown; it marks the letter after it as the keyboard
// mnemonic.
inline constexpr char16_t ComputerTreeLabel[] = u"&Вычислители (контроллеры)";
inline constexpr char16_t GroupTreeLabel[] = u"&Группы опроса";
inline constexpr char16_t ParamListLabel[] = u"&Параметры опроса";
inline constexpr char16_t ScheduleListLabel[] = u"&Расписание";
// addNewGroup does not make this name unique, so two new groups may share it; groups are told
// apart by index, not by name.
inline constexpr char16_t NewGroupName[] = u"Новая группа";

// The groups made for a file that has none.
inline constexpr char16_t FullPollGroup[] = u"Полный опрос";
inline constexpr char16_t DailyDataGroup[] = u"Суточные данные";
// This text is stored as the group's name, and appendGroup takes it as it is: the length limit and
// the cleaning in renameGroup do not apply, so a changed text must meet them by itself.
inline constexpr char16_t StaticParamsGroup[] = u"Рассылка стат.парам.";

// Context menus; after the tab, the key.
inline constexpr char16_t NewGroupCommand[] = u"Создать &группу...\t<Shift+Ins>";
inline constexpr char16_t AddToGroupCommand[] = u"&Добавить в группу\t<Ins>";
inline constexpr char16_t RenameGroupCommand[] = u"&Изменить имя группы...\t<Пробел>";
inline constexpr char16_t DeleteCommand[] = u"&Удалить\t<Del>";
inline constexpr char16_t MoveUpCommand[] = u"Переместить &вверх\t<Shift+Стрелка вверх>";
// The mnemonic sits on the second letter because the command for moving up already uses the first.
inline constexpr char16_t MoveDownCommand[] = u"Переместить в&низ\t<Shift+Стрелка вниз>";
inline constexpr char16_t EditLettersCommand[] = u"&Изменить параметры...\t<Пробел>";
inline constexpr char16_t AddEntryCommand[] = u"&Добавить интервал...\t<Ins>";
inline constexpr char16_t EditEntryCommand[] = u"&Изменить интервал...\t<Пробел>";
inline constexpr char16_t DeleteEntryCommand[] = u"&Удалить интервал\t<Del>";

// The request letters dialog.
inline constexpr char16_t LettersCaption[] = u"Параметры опроса";
inline constexpr char16_t ControllerLettersGroup[] = u"Hemlar";
inline constexpr char16_t NoLettersCaption[] = u"Нет параметров опроса";
inline constexpr char16_t NoLetters[] = u"Выберите хотя бы один параметр";

// A request letter of a group: the name its group's list shows and the caption of
// its check box.
struct RequestLetterTexts {
    // Case matters, as 'i' and 'I' are separate requests. It is compared through QLatin1Char, so
    // it must be a Latin-1 character, and it should occur once in the table, since letterListName
    // stops at the first match.
    char letter;
    const char16_t *listName;
    // May differ from listName: 'r' has "(MR)" here but not in the list.
    const char16_t *checkBox;
};

// In the order in which the letters dialog collects the ticked boxes.
inline constexpr std::array<RequestLetterTexts, 26> RequestLetters{{
    {'i', u"Идентификация", u"Идентификация"},
    {'c', u"Мгновенные", u"Мгновенные"},
    {'s', u"Статические", u"Статические"},
    {'y', u"Системные", u"Системные"},
    {'w', u"Атм/Плотн/CO2/N2", u"Атм/Плотн/CO2/N2"},
    {'d', u"Суточные", u"Суточные"},
    {'h', u"Оперативные", u"Оперативные"},
    {'a', u"Аварии", u"Аварии"},
    {'u', u"Вмешательства", u"Вмешательства"},
    {'r', u"Часовые", u"Часовые (MR)"},
    {'k', u"Цикловые", u"Цикловые (MR)"},
    {'p', u"Месячные данные", u"Месячные данные"},
    {'b', u"Архив безопасности", u"Архив безопасности"},
    {'F', u"Состав газа", u"Состав газа"},
    {'t', u"Коррекция времени", u"Коррекция времени"},
    {'0', u"Суточный отчет (операт.)", u"Суточный отчет (операт.)"},
    {'1', u"Суточный отчет (часов.)", u"Суточный отчет (часов.)"},
    {'2', u"Месячный отчет", u"Месячный отчет"},
    {'L', u"Суточные аварийные", u"Суточные аварийные"},
    {'I', u"Идентификация Hemlar", u"Идентификация "},
    {'M', u"5 мин. мгнов. данные", u"5 мин. мгнов. данные"},
    {'H', u"Ча\u0063овые Hemlar", u"Ча\u0063овые "}, // Latin c, as shipped
    {'D', u"Сут.  данные Hemlar", u"Сут.  данные "},
    {'A', u"Диагностика Hemlar", u"Диагностика "},
    {'U', u"Вмешательства Hemlar", u"Вмешательства "},
    {'Q', u"Оценка кач. калибр.", u"Оценка качест. калибр."},
}};

} // namespace qm::confeditor::text
