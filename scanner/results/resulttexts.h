#pragma once

#include <QStringView>

// The lines of the device facts and of the result output (Russian only). "%1" is
// the local time "hh:mm:ss".
namespace qm::scanner::text {

// The facts of a reply could not be written: the computer's number.
inline constexpr QStringView kFactsNotWritten = u"%1 Не могу записать параметры выч.%2 в ombrel.ini";

// A result that did not reach the database whole: the request name, the records
// stored and the records read, in the log box and, with the address and the run,
// in the status box. The next poll reads again from the last stored record.
inline constexpr QStringView kResultCutLog = u"%1 %2: в БД передано %3 из %4 записей, передача прервана (%5)";
inline constexpr QStringView kResultCutStatus =
    u"%1 Выч.%2 Т/п %3: %4 записаны в БД не полностью (%5 из %6), остальные будут считаны при следующем опросе";

// Why a packet was not stored.
inline constexpr QStringView kPacketRefused = u"%1 не принял пакет";
inline constexpr QStringView kPacketTableBusy = u"%1: таблица занята другой программой";
inline constexpr QStringView kPacketWindowGone = u"окно %1 закрыто";
inline constexpr QStringView kPacketUnanswered = u"%1 не ответил";
inline constexpr QStringView kNoAdapterWindow = u"нет окна KALMET";
inline constexpr QStringView kRecordTooLong = u"запись длиннее пакета";

// Where no result dialog can be shown: the dialog chosen for a view-only request
// and the records it would show.
inline constexpr QStringView kResultDialogChosen = u"%1 Результат: %2 (шаблон %3), записей %4";

// The parameters an editor wrote back, or failed to: address, run, request name.
inline constexpr QStringView kParamsWritten = u"%1 Выч.%2 Т/п %3: %4 записаны";
inline constexpr QStringView kParamsNotWritten = u"%1 Выч.%2 Т/п %3: %4 не записаны";

} // namespace qm::scanner::text
