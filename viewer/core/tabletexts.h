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

// Authored: why the shown list was not exported. %1 is the runtime folder, %2 the
// system's reason.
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
