#pragma once

#include "common/language.h"


// The texts of the viewer's table work, as the operator reads them.
namespace qm::viewer {

namespace text {

// Before the database engine's own message.
inline constexpr ThreeLanguageText kDatabaseError{u"Ошибка базы данных: ", u"Помилка бази даних: ", u"Database error: "};

inline constexpr ThreeLanguageText kNoArchiver{u"Нет программы архивации 'Winrar.exe'",
                                               u"Вiдсутня програма архiвацii 'Winrar.exe'",
                                               u"Archivation programm 'Winrar.exe' is absent"};
// Authored: the complex had no text for a failed extraction. %1 is the archive's name.
inline constexpr ThreeLanguageText kExtractionFailed{u"Не удалось извлечь таблицу из архива '%1'",
                                                     u"Не вдалося видобути таблицю з архiву '%1'",
                                                     u"Table of archive '%1' could not be extracted"};

// Authored: what the operator is told when a table cannot be used; %1 is its file
// (or the table server and its table).
inline constexpr ThreeLanguageText kTableDamaged{
    u"Таблица %1 повреждена. Восстановите её из резервной копии или сообщите администратору комплекса.",
    u"Таблиця %1 пошкоджена. Вiдновiть її з резервної копiї або повiдомте адмiнiстратора комплексу.",
    u"The table %1 is damaged. Restore it from its reserve copy or tell the administrator of the complex."};
inline constexpr ThreeLanguageText kFolderInPlaceOfTable{
    u"На месте таблицы %1 находится папка. Удалите или переименуйте эту папку.",
    u"На мiсцi таблицi %1 знаходиться папка. Видалiть або перейменуйте цю папку.",
    u"A folder stands in place of the table %1. Delete or rename that folder."};
inline constexpr ThreeLanguageText kTablePasswordRefused{
    u"Пароль таблиц не подходит к %1. Укажите верный пароль таблиц в Tarvenix.ini, раздел [Files], ключ "
    u"TablePassword.",
    u"Пароль таблиць не пiдходить до %1. Вкажiть вiрний пароль таблиць у Tarvenix.ini, роздiл [Files], ключ "
    u"TablePassword.",
    u"The table password does not open %1. Set the right table password in Tarvenix.ini, section [Files], key "
    u"TablePassword."};
inline constexpr ThreeLanguageText kTableBusy{u"Таблица %1 занята другой программой. Повторите позже.",
                                              u"Таблиця %1 зайнята iншою програмою. Повторiть пiзнiше.",
                                              u"The table %1 is in use by another program. Try again later."};
inline constexpr ThreeLanguageText kTableMissing{
    u"Таблица %1 не найдена. Проверьте путь к базам данных в Tarvenix.ini, раздел [Files], ключ Base_Path.",
    u"Таблицю %1 не знайдено. Перевiрте шлях до баз даних у Tarvenix.ini, роздiл [Files], ключ Base_Path.",
    u"The table %1 is not found. Check the path to the databases in Tarvenix.ini, section [Files], key Base_Path."};
inline constexpr ThreeLanguageText kTableNotAccessible{
    u"Нет доступа к таблице %1. Проверьте права доступа, свободное место на диске и связь с сервером таблиц.",
    u"Немає доступу до таблицi %1. Перевiрте права доступу, вiльне мiсце на диску та зв'язок iз сервером "
    u"таблиць.",
    u"The table %1 cannot be read or written. Check the access rights, the free disk space and the link to the "
    u"table server."};
inline constexpr ThreeLanguageText kTableNotUnderstood{
    u"Таблица %1 не подходит программе. Сообщите администратору комплекса.",
    u"Таблиця %1 не пiдходить програмi. Повiдомте адмiнiстратора комплексу.",
    u"The table %1 does not suit the program. Tell the administrator of the complex."};
// %1 is the table, %2 its month archive.
inline constexpr ThreeLanguageText kMonthTableDamaged{
    u"Таблица %1 в месячном архиве %2 повреждена. Восстановите архив из его копии.",
    u"Таблиця %1 у мiсячному архiвi %2 пошкоджена. Вiдновiть архiв з його копiї.",
    u"The table %1 in the month archive %2 is damaged. Restore the archive from its copy."};

// Authored: why the shown list was not exported. %1 is the documents folder (or the
// folder it is made in), %2 the system's reason.
inline constexpr ThreeLanguageText kExportFolderNotPrivate{
    u"папка %1 доступна не только вашей учетной записи: проверьте её владельца и права",
    u"папка %1 доступна не лише вашому облiковому запису: перевiрте її власника та права",
    u"the folder %1 is open to other accounts than yours: check its owner and rights"};
inline constexpr ThreeLanguageText kExportFolderNotMade{u"не удалось создать папку в %1 (%2)",
                                                        u"не вдалося створити папку в %1 (%2)",
                                                        u"no folder could be made in %1 (%2)"};

// Russian in every language.
inline constexpr char16_t kRestoredFromReserve[] = u"Таблица отсутствует - восстанавление из резерва успешно";
inline constexpr char16_t kNotRestoredFromReserve[] = u"Таблица отсутствует - восстанавить из резерва не удалось";

} // namespace text

} // namespace qm::viewer
