#pragma once

#include <QStringView>

#include <array>

// The poll history viewer's own texts (Russian only), used exactly as the
// operators know them.
namespace qm::pollhistory::text {

inline constexpr QStringView kProgramTitle = u"Lumetra";
inline constexpr QStringView kDocumentTitle = u"Untitled";
inline constexpr QStringView kReady = u"Готово";

inline constexpr QStringView kCannotCreateHistoryFile = u"Не могу создать файл истории";
inline constexpr QStringView kNoPollResults = u"Результаты опроса вычислителей отсутствуют";

// Titles of the list's twelve columns.
inline constexpr std::array<QStringView, 12> kColumnTitles{
    u"Выч.",   u"Трубопровод", u"Оперативные",   u"•", u"Суточные",     u"•",
    u"Аварии", u"•",           u"Вмешательства", u"•", u"Запись стат.", u"•",
};

// A slot whose last attempt failed.
inline constexpr QStringView kFailedMark = u"•";
// An address that several configured flow computers (of different nodes) share:
// the file keeps one history for all of them.
inline constexpr QStringView kSharedAddressMark = u"*";

// Printed page.
inline constexpr QStringView kPrintTitle = u"Результаты последнего опроса вычислителей на ";
inline constexpr QStringView kFailedLegend = u"(%1) - последний опрос вычислителя был неудачным";
inline constexpr QStringView kSharedAddressLegend =
    u"(%1) - адрес, общий для вычислителей нескольких узлов: история их опроса общая";

// Menus, commands and their status-bar texts.
inline constexpr QStringView kMenuFile = u"&Файл";
inline constexpr QStringView kExit = u"E&xit";
inline constexpr QStringView kMenuView = u"&Вид";
inline constexpr QStringView kToolBar = u"&Панель инструментов";
inline constexpr QStringView kStatusBar = u"&Строка состояния";
inline constexpr QStringView kRefresh = u"&Обновить";
inline constexpr QStringView kRefreshStatus = u"Обновление списка";
inline constexpr QStringView kRefreshTip = u"Обновление";
inline constexpr QStringView kMenuPrint = u"&Печать";
inline constexpr QStringView kPrint = u"&Печать...";
inline constexpr QStringView kPrintStatus = u"Печать отчета";
inline constexpr QStringView kPreview = u"Пре&дварительный просмотр";
inline constexpr QStringView kPreviewStatus = u"Просмотр отчета перед печатью";
inline constexpr QStringView kPrinterSetup = u"&Установка принтера...";
inline constexpr QStringView kMenuHelp = u"&Справка";
inline constexpr QStringView kAbout = u"&О программе Lumetra...";
inline constexpr QStringView kAboutCaption = u"О программе Lumetra";
inline constexpr QStringView kAboutText = u"Lumetra, версия 1.0";

} // namespace qm::pollhistory::text
