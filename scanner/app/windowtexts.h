/*
 * Holds the Russian wording of the start-up messages, the main dialog, the channel window with its
 * tray tip, and the cycle-request dialog as compile-time constants. Each one is a QStringView over
 * a UTF-16 literal, so it owns no memory and stays valid for the whole run. A text with %1 is a
 * pattern that needs its number filled in before it is shown. An & before a letter is Qt's mark
 * for a keyboard shortcut.
 */
#pragma once

#include <QStringView>

// Texts of the scanner's windows and of its start-up and exit (Russian only),
// exactly as the operators know them.
namespace qm::scanner::app::text {

// Start-up.
inline constexpr QStringView kCannotStartProcess = u"Не могу запустить процесс";
inline constexpr QStringView kCannotFindWindow = u"Не могу найти окно";
inline constexpr QStringView kCannotOpenFile = u"Не могу создать или открыть файл";

// Main dialog.
inline constexpr QStringView kMainTemplateCaption = u"Scanner";
// The shortcut letters in this group all differ: В, Т, Б, Н, К, П and О. A new & needs another
// letter, because Qt treats a shortcut shared by two visible controls as ambiguous.
inline constexpr QStringView kComputer = u"&Вычислитель";
inline constexpr QStringView kRun = u"&Трубопровод";
inline constexpr QStringView kWriteToDatabase = u"Запись в &БД";
inline constexpr QStringView kYear = u"Год";
inline constexpr QStringView kMonth = u"Месяц";
inline constexpr QStringView kDay = u"День";
inline constexpr QStringView kHour = u"Час";
inline constexpr QStringView kPollBegin = u"&Начало опроса";
inline constexpr QStringView kPollEnd = u"&Конец опроса";
inline constexpr QStringView kChannels = u"Каналы";
inline constexpr QStringView kStartPoll = u"Начать опрос";
inline constexpr QStringView kResetOnConfigChange = u"Сбросить при изменении конфигурации";
inline constexpr QStringView kRequestWindow = u"Окно запросов";
inline constexpr QStringView kAcceptedRequests = u"Принято. запр.";
inline constexpr QStringView kBusyChannels = u"Занято каналов";
// The four leading blanks belong to the text, so trimming it would shift the words to the left.
inline constexpr QStringView kComputerKinds = u"    &Параметры опроса вычислителей";
inline constexpr QStringView kControllerKinds = u"Параметры &опроса Hemlar";

// Channel window; the caption takes the channel's number.
inline constexpr QStringView kChannelCaption = u"Канал %1";
inline constexpr QStringView kComputerLabel = u"Вычислитель:";
inline constexpr QStringView kRunLabel = u"Трубопровод:";
inline constexpr QStringView kDifferenceLabel = u"Перепад:";
// Unlike the other labels of this group, this one has a blank after the colon; a comparison with
// the text must include it.
inline constexpr QStringView kIncrementLabel = u"Приращ. Q: ";
inline constexpr QStringView kPressureLabel = u"Давление:";
inline constexpr QStringView kTemperatureLabel = u"Температ:";
inline constexpr QStringView kHourlyLabel = u"Часовой:";
inline constexpr QStringView kSinceDayLabel = u"С нач. сут:";
inline constexpr QStringView kDailyLabel = u"Суточный:";
inline constexpr QStringView kIpAddress = u"IP адрес";
inline constexpr QStringView kIpPort = u"IP порт";
// This text and the next differ only in what becomes of the connection: here it stays open, there
// it is broken.
inline constexpr QStringView kStopKeep = u"Прекратить опрос без разрыва соединения";
inline constexpr QStringView kStopDisconnect = u"Прекратить опрос и разорвать соединение";
inline constexpr QStringView kShowExchange = u"Отображать данные обмена";
// Tray tip of channels 0..7; takes the channel's number.
inline constexpr QStringView kTrayTip = u"Канал %1";

// Cycle-request dialog.
inline constexpr QStringView kCycleCaption = u"Параметры запроса цикловых данных";
// The fields count from 0, so the fourth text names field 3.
inline constexpr QStringView kField0 = u"Время (поле 0)";
inline constexpr QStringView kField1 = u"Измерительные данные 1 (поле 1)";
inline constexpr QStringView kField2 = u"Измерительные данные 2 (поле 2)";
inline constexpr QStringView kField3 = u"Состояния вычислителя (поле 3)";
inline constexpr QStringView kLastRecords = u"Чтение последних записей архива";
inline constexpr QStringView kByInterval = u"Чтения архива по временному интервалу";
inline constexpr QStringView kRecordCount = u"Количество записей";
inline constexpr QStringView kIntervalBegin = u"Начало интервала";
inline constexpr QStringView kIntervalEnd = u"Конец интервала";
// One string heads day, month and year together; its inner blanks set the distance between the
// words.
inline constexpr QStringView kDayMonthYear = u"день мес.   год";
inline constexpr QStringView kHourShort = u"час";
inline constexpr QStringView kAccept = u"Принять";
inline constexpr QStringView kBeginMoved = u"Начало интервала скорректировано по началу архива";
inline constexpr QStringView kEndMoved = u"Конец интервала скорректирован по концу архива";

} // namespace qm::scanner::app::text
