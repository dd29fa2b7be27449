#pragma once

// The texts of the adapter's windows. They exist in Russian only and are shown as
// they stand.
namespace qm::adapter::ui::text {

inline constexpr char kFont[] = "MS Sans Serif";

// Main window.
inline constexpr char16_t kFailed[] = u"Ошибка";
// Our own: a table that kept packets out for long, and when it came free.
inline constexpr char16_t kTableBusy[] = u"Таблица %1 занята или недоступна с %2";
inline constexpr char16_t kTableFree[] = u"%1 таблица %2 снова доступна";
inline constexpr char16_t kFindHoles[] = u"Find Holes";

// Flow-bound window and its history.
inline constexpr char16_t kDeskCaption[] = u"Контроль расхода";
inline constexpr char16_t kComputer[] = u"Вычислитель";
inline constexpr char16_t kRun[] = u"трубопровод";
inline constexpr char16_t kDateTime[] = u"Дата ,время :";
inline constexpr char16_t kDateTimeDesign[] = u"01.01.99 00:00:00";
inline constexpr char16_t kFlow[] = u"Расход :";
inline constexpr char16_t kFlowUnit[] = u"тыс.м3";
inline constexpr char16_t kOutOfBounds[] = u"вышел за установленные границы";
inline constexpr char16_t kHistory[] = u"История";
inline constexpr char16_t kBrowCaption[] = u"Brow";
inline constexpr char16_t kExit[] = u"Выход";

// Alarm window.
inline constexpr char16_t kDiagnCaption[] = u"Диагностика";
inline constexpr char16_t kAlarmWithCode[] = u"Возникла авария с кодом";
inline constexpr char16_t kReset[] = u"Сброс";

// Reserve-folder notice.
inline constexpr char16_t kBackUpCaption[] = u"BackUp";
inline constexpr char16_t kReserveUnavailable[] =
    u"   Путь к резервной копии недоступен, дублирование данных не производится";
// Our own: a damaged table that the reserve could not put back.
inline constexpr char16_t kTableMadeAnew[] =
    u"Таблица %1 повреждена и из резерва не восстановлена: файл отложен как %2, таблица создана заново";

// Chromatograph status window.
inline constexpr char16_t kStaCaption[] = u"Sta";

} // namespace qm::adapter::ui::text
