/*
 * Holds the packet buffer's user-visible texts as UTF-16 constants, so that wording is changed in
 * one place. The window turns a text into a QString with fromUtf16 and fills %1, %2 and %3 by
 * arg(), so the numbers and their meaning must stay in step with the calls. Some constants are
 * whole lines, others are fragments put into a line.
 */
#pragma once

// The packet buffer's texts, exactly as the program shows them.
namespace qm::packetbuf::Text {

inline constexpr char16_t CannotOpenRing[] = u"Ошибка открытия файла буферизации %1";
// The \r is a line break: TFormMain::showProblem turns it into \n before the box is shown.
inline constexpr char16_t CannotOpenRingInThread[] =
    u"Ошибка открытия файла буферизации %1 в потоке\rПопробуйте перезапустить программу";
inline constexpr char16_t AdapterMissing[] = u"Не найден процесс kalmet.exe";
inline constexpr char16_t CannotStartAdapter[] = u"Не могу запустить процесс kalmet.exe";
inline constexpr char16_t AdapterStartTimedOut[] =
    u"Почему-то истек бесконечный таймаут\rожидания окончания инициализации kalmet.exe";
inline constexpr char16_t AdapterWindowText[] = u"KALMET";
inline constexpr char16_t CannotFindWindow[] = u"Не могу найти окно";
inline constexpr char16_t DeadLetterCount[] = u"Недоставленных пакетов: %1";
inline constexpr char16_t DeadLetterReason[] = u"Последняя причина: %1";
inline constexpr char16_t StorageRefusing[] = u"Адаптер не сохраняет пакеты (%1)";
inline constexpr char16_t OfferDeadLetters[] = u"Отправить недоставленные пакеты ещё раз";

// Our own: what waits on the road, and since when.
inline constexpr char16_t DeviceStream[] = u"прибор %1 (%2)";
inline constexpr char16_t PipeStream[] = u"выч.%1 т/п %2 (%3)";
// %1 takes the waiting streams of both rings, joined by commas. The minute is only words here; the
// window measures nothing.
inline constexpr char16_t StreamsWaiting[] = u"Ждут записи в БД дольше минуты: %1";
// %1 is the time, %2 the streams that ended their wait, joined by commas.
inline constexpr char16_t StreamsNoLongerWaiting[] = u"%1 дождались записи в БД: %2";
inline constexpr char16_t RtvRingFull[] = u"%1 полон: сообщений отложено в buf_dead.txt: %2";
inline constexpr char16_t ScnRingFull[] = u"%1 полон: пакетов сканера не принято: %2";
// Why a packet was not stored, as the window and buf_dead.txt give it.
inline constexpr char16_t TableBusyReason[] = u"таблица занята (%1)";
inline constexpr char16_t RefusedReason[] = u"адаптер отказал (%1)";
inline constexpr char16_t AdapterWindowGoneReason[] = u"окно адаптера закрыто";
inline constexpr char16_t NotAnsweredReason[] = u"адаптер не ответил вовремя";
inline constexpr char16_t RingFullReason[] = u"%1 полон";
inline constexpr char16_t BehindItsStreamReason[] = u"за отложенными пакетами прибора";
// %1 is the count and %2 one of the three fragments below, as in "3, отправятся в 14:05:00".
inline constexpr char16_t SetAsideWaiting[] = u"Отложенных пакетов ждут записи в БД: %1, %2";
inline constexpr char16_t OfferedNow[] = u"отправляются в адаптер";
inline constexpr char16_t OfferedAfterEarlier[] = u"отправятся после более ранних записей своих приборов из кольца";
inline constexpr char16_t OfferedAt[] = u"отправятся в %1";
inline constexpr char16_t TornDeadLetterLine[] =
    u"%1 кончался оборванной строкой (%2 байт, запись прервана); она отложена в %3";
inline constexpr char16_t LinkNotFollowed[] = u"%1 — символическая ссылка; программа не пишет через ссылку";
// %1 is the time, %2 the ring's file name, %3 the count refused while it was full.
inline constexpr char16_t RingTakesAgain[] = u"%1 %2 снова принимает; пока был полон, не принято в него: %3";

} // namespace qm::packetbuf::Text
