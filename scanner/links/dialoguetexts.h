#pragma once

#include <QStringView>

// The scanner's lines about modems, line adapters, radio modems and the
// data-link program (Russian only).
namespace qm::scanner::text {

// Telephone modems: the COM number.
inline constexpr QStringView kModemAbsent = u"COM:%1 Модем отсутствует или отключен";

// Radio modems: the COM number and the rate.
inline constexpr QStringView kRadioCommandFraming = u"COM%1: baud=%2, parity=odd, data=7, stop=1";
inline constexpr QStringView kRadioDataFraming = u"COM%1: baud=%2, parity=none, data=8, stop=1";

// The data-link program: its command line, its window.
inline constexpr QStringView kCannotStartProcess = u"Не могу запустить процесс %1";
inline constexpr QStringView kProcessInitFailed = u"Ошибка инициализации процесса %1";
inline constexpr QStringView kCannotFindWindow = u"Не могу найти окно %1";

// The data-link exchange: the log box gets the byte counts, the status box the rest.
inline constexpr QStringView kNewComputerDelay = u"Задержка 15 с для нового вычислителя...";
inline constexpr QStringView kSentToLink = u"Передано в Zoltrane %1 байт";
inline constexpr QStringView kReceivedFromLink = u"Принято из Zoltrane %1 байт";
inline constexpr QStringView kLinkCannotAccept = u"Zoltrane не может принять данные";
inline constexpr QStringView kLinkTrying = u"Zoltrane пытается получить данные";
inline constexpr QStringView kLinkCannotGet = u"Zoltrane не может получить данные";
inline constexpr QStringView kLinkInvalidAnswer = u"Недопустимый ответ Zoltrane";
inline constexpr QStringView kLinkInvalidData = u"Недопустимые данные от Zoltrane";

// The window of a channel: its number from 1.
inline constexpr QStringView kChannelCaption = u"Канал %1";

} // namespace qm::scanner::text
