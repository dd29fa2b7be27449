#pragma once

#include <QStringView>

// Texts of the scanner's result dialogs and parameter editors (Russian only: the
// scanner has no language switch).
namespace qm::scanner::text {

inline constexpr QStringView kWeekOrdinals[] = {u"Последняя", u"Предпоследняя", u"Пред-предпоследняя", u"Первая",
                                                u"Вторая",    u"Третья",        u"Четвертая"};

// The one range error of every edited field.
inline constexpr QStringView kRangeErrorCaption = u"Ошибка диапазона";
inline constexpr const char *kFloatRange = "Допустимый диапазон от %f до %f";
inline constexpr const char *kIntegerRange = "Допустимый диапазон от %d до %d";

// Before an editor writes, and when it has nothing chosen to write.
inline constexpr QStringView kAskParamWrite = u"Записать параметры в вычислитель?";
inline constexpr QStringView kAskParamWriteCaption = u"Запись параметров";
inline constexpr QStringView kNoParamsChosen = u"Нет выбранных для записи параметров";
inline constexpr QStringView kNoParamsChosenCaption = u"Выбор параметров";

// The editors' buttons; the operative gas composition has OK and Cancel.
inline constexpr QStringView kWriteButton = u"Записать";
inline constexpr QStringView kRollbackButton = u"Откат";
inline constexpr QStringView kOkButton = u"OK";
inline constexpr QStringView kCancelButton = u"Cancel";

// The device time stamp of a static-parameter reply: day, month, two-digit year,
// hour, minute, second.
inline constexpr const char *kReplyStamp = "Дата: %d.%.2d.%.2d     Время: %.2d:%.2d:%.2d";

// A list view whose letter has no record size: the time and the request name.
inline constexpr QStringView kNoRecordSize = u"%1 %2: размер записи не известен, записи не показаны";

} // namespace qm::scanner::text
