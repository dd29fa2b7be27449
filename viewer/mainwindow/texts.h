#pragma once

#include "common/language.h"

// The main window's own texts in the three languages, exactly as the viewer has
// always shown them.
namespace qm::viewer::text {

inline constexpr char16_t ApplicationTitle[] = u"Просмотр";

inline constexpr ThreeLanguageText Loading{u"Программа загружается...", u"Програма завантажується...",
                                           u"Programm is loading..."};

// The view choice above the pipe list and its two buttons.
inline constexpr ThreeLanguageText ShowChoice{u"Показывать", u"Показувати", u"Show"};
inline constexpr ThreeLanguageText ShowPipes{u"Трубопр.", u"Трубопр.", u"Pipes"};
inline constexpr ThreeLanguageText ShowObjects{u"Объекты", u"Об'єкти", u"Objects"};

// The sort choice and its four buttons.
inline constexpr ThreeLanguageText SortChoice{u"Упорядочить", u"Впорядкувати", u"Order"};
inline constexpr ThreeLanguageText SortNone{u"Нет", u"Ні", u"No"};
inline constexpr ThreeLanguageText SortType{u"Тип", u"Тип", u"Type"};
inline constexpr ThreeLanguageText SortAddress{u"Адр.", u"Адр.", u"Addr."};
inline constexpr ThreeLanguageText SortName{u"Имя тр.", u"Ім'я тр.", u"Name"};

inline constexpr ThreeLanguageText IdentMissing{
    u"Отсутствует либо пуста база идентификаторов. Опросите идентификаторы всех вычислителей",
    u"Вiдсутня або пуста база iдентiфiкаторiв. Опитайте iдентiфiкатори всiх обчислювачей",
    u"The ident. table is absent or empty Pool idents of all calculaters"};

} // namespace qm::viewer::text
