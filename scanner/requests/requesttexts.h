#pragma once

#include <QStringView>

// The lines of request starts, the executor and the clock correction (Russian
// only). Result lines begin with the local time "%1"; the computer's address, the
// run and the request name follow.
namespace qm::scanner::text {

// Requests refused at the start: the computer's number.
inline constexpr QStringView kCycleNotSupported =
    u"Цикловые данные для выч.%1 не поддерживаются, используйте 'Цикл. по индексу'";
inline constexpr QStringView kOperativeStaticNotSupported = u"Опер. стат. парам. для выч.%1 не поддерживаются";
inline constexpr QStringView kNoIdentificationInDatabase = u"В БД нет параметров идентификации для выч.%1";
inline constexpr QStringView kLinkSettingsRefused = u"Недопустимые параметры связи выч.%1 в ombrel.ini";

// The channel window's state line.
inline constexpr QStringView kChannelFree = u"Канал свободен";

// Result lines of flow computers.
inline constexpr QStringView kRead = u"%1 Выч.%2 Т/п %3: %4 считаны";
inline constexpr QStringView kReadIncomplete = u"%1 Выч.%2 Т/п %3: %4 считаны не полностью";
inline constexpr QStringView kNotRead = u"%1 Выч.%2 Т/п %3: %4 не считаны";
inline constexpr QStringView kWritten = u"%1 Выч.%2 Т/п %3: %4 записаны";
inline constexpr QStringView kNotWritten = u"%1 Выч.%2 Т/п %3: %4 не записаны";
inline constexpr QStringView kPassedToServer = u"%1 Выч.%2 Т/п %3: %4 переданы серверу";
// Result lines of the chromatograph controller.
inline constexpr QStringView kControllerRead = u"%1 Контр. %2: %3 считаны";
inline constexpr QStringView kControllerReadIncomplete = u"%1 Контр. %2: %3 считаны не полностью";
inline constexpr QStringView kControllerNotRead = u"%1 Контр. %2: %3 не считаны";

// Captions of the channel window's labels.
inline constexpr QStringView kComputerCaption = u"Вычислитель";
inline constexpr QStringView kRunCaption = u"Трубопровод";
inline constexpr QStringView kControllerCaption = u"Контроллер";
inline constexpr QStringView kDifferenceCaption = u"Перепад:";
inline constexpr QStringView kIncrementCaption = u"Приращ. Q: ";

// Partner programs: a program that could not be started (its path or name).
inline constexpr QStringView kCannotStartProcess = u"Не могу запустить процесс";
inline constexpr QStringView kNetServerName = u"Halvorn";
// A partner that did not show its window or answer in time: its caption.
inline constexpr QStringView kPartnerNoWindow = u"%1 Окно %2 не появилось";
inline constexpr QStringView kPartnerUnanswered = u"%1 %2 не ответил на запрос последней записи";
// The adapter "%2" answered that another program holds its table, " %3" when the
// adapter named it: asked again, or given up (the read waits for the next poll).
inline constexpr QStringView kAdapterTableBusy = u"%1 %2: таблица БД%3 занята, запрос последней записи повторяется";
inline constexpr QStringView kAdapterTableStaysBusy = u"%1 %2: таблица БД%3 занята, чтение отложено";

// The clock difference of a Delvane computer beyond what one correction carries:
// the difference and the part that is sent, in seconds.
inline constexpr QStringView kClockDifferenceCut = u"%1 Расхождение часов %2 с, корректируется на %3 с";

} // namespace qm::scanner::text
