#pragma once

// The packet buffer's texts, exactly as the program shows them.
namespace qm::packetbuf::Text {

inline constexpr char16_t CannotOpenRing[] = u"Ошибка открытия файла буферизации %1";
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

} // namespace qm::packetbuf::Text
