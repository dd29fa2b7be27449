#pragma once

#include <QStringView>

// The scanner's own texts (Russian only), used exactly as the operators know them.
namespace qm::scanner::text {

// Line-adapter calibration file.
inline constexpr QStringView kAdapterFileOpenFailed = u"Не могу открыть конфигурационный файл адаптера";
inline constexpr QStringView kAdapterLineMissing = u"Не могу найти строку с параметрами адаптера";
inline constexpr QStringView kAdapterFieldMissing = u"Недопустимый формат конфигурационный файл адаптера";

// A manual start with a number the computer map cannot hold (%1).
inline constexpr QStringView kNumberOutOfRange = u"Номер вычислителя %1 вне допустимого диапазона";

// A daily read whose records the database adapter has no decoder for: computer,
// firmware, board.
inline constexpr QStringView kDailyNotStored = u"Суточные данные выч.%1 (ПО %2, плата %3) не сохраняются в БД";

// Run number of a record, 255 meaning every run.
inline constexpr QStringView kAllRuns = u"Все";

} // namespace qm::scanner::text
