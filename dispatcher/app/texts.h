#pragma once

#include <QStringView>

// Texts of the dispatcher's windows (Russian, as the operators know them; the
// program's own name and its about box as they were built).
namespace qm::dispatcher::app::text {

inline constexpr QStringView kProgramName = u"Brennick";

// Main dialog.
inline constexpr QStringView kManualTab = u"Выборочный опрос";
inline constexpr QStringView kGroupTab = u"Групповой опрос";
inline constexpr QStringView kAutoMode = u"&Автомат";
inline constexpr QStringView kQueueLock = u"&Блокировка";
inline constexpr QStringView kQueuedRequests = u"Опросов в очереди:";
inline constexpr QStringView kReset = u"&Сброс";
inline constexpr QStringView kAboutItem = u"&About Brennick...";
inline constexpr QStringView kAboutCaption = u"About Brennick";
inline constexpr QStringView kAboutText = u"Brennick Version 1.0";
// Day, month, year, three blanks, hour, minute, second.
inline constexpr char kClockFormat[] = "%d.%.2d.%d   %.2d:%.2d:%.2d";
inline constexpr QStringView kModuleNotFound = u"Модуль не найден";

// Boxes of the file copier's states.
inline constexpr QStringView kCopyDone = u"Копмрование успешно. Скопировано %1 файлов";
inline constexpr QStringView kCopierCannotStart = u"Программа копирования не может стартовать";
inline constexpr QStringView kCopyFailed = u"Сбой при копированиию Скопировано %1 файлов";
inline constexpr QStringView kNewAlarms = u"Появились новые аварийные сообщения";
inline constexpr QStringView kErrorCaption = u"Ошибка";
inline constexpr QStringView kAlarmsCaption = u"Аварии";

// A value of the manual page outside its range.
inline constexpr QStringView kIntegerRange = u"Please enter an integer between %1 and %2.";
inline constexpr QStringView kIntegerExpected = u"Please enter an integer.";

// Manual page.
inline constexpr QStringView kComputersRoot = u"Вычислители";
inline constexpr QStringView kComputerKinds = u"&Параметры опроса вычислителей";
inline constexpr QStringView kControllerKinds = u"Параметры &опроса Hemlar";
inline constexpr QStringView kWriteToDatabase = u"Запись в &БД";
inline constexpr QStringView kYear = u"Год";
inline constexpr QStringView kMonth = u"Месяц";
inline constexpr QStringView kDay = u"День";
inline constexpr QStringView kHour = u"Час";
inline constexpr QStringView kPollBegin = u"&Начало опроса";
inline constexpr QStringView kPollEnd = u"&Конец опроса";
inline constexpr QStringView kSorting = u"Сортировка";
inline constexpr QStringView kSortNone = u"Нет";
inline constexpr QStringView kSortByNumber = u"По адресу";
inline constexpr QStringView kSortByName = u"По имени";
// "(%.3d) %s [%s]": number, name, type; "(%d) %s": run, run name.
inline constexpr char kComputerItem[] = "(%.3d) %s [%s]";
inline constexpr char kRunItem[] = "(%d) %s";

// Group page.
inline constexpr QStringView kGroupsRoot = u"Группы опроса";
inline constexpr QStringView kGroupLetters = u"Параметры опроса:";
inline constexpr QStringView kGroupSchedule = u"Расписание:";
inline constexpr char kScheduleLine[] = "%.2lu:%.2lu:%.2lu / %.2lu:%.2lu:%.2lu";

} // namespace qm::dispatcher::app::text
