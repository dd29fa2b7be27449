/*
 * Fills the chromatograph part of LangTexts, along with general lists such as weekdays, parities
 * and baud rates, in the language the object already carries. The texts live in constant tables
 * that keep their row order when copied, so a row's place is part of its meaning.
 * InitChromatographTexts copies them in one pass: fillTexts handles whole lists, fillMembers the
 * single captions, and fillDiagnosticTexts the list that is put together from two sources.
 */
#include "viewer/core/chromtexts.h"

#include "common/controllerstatus.h"
#include "common/weekdays.h"
#include "viewer/core/texttables.h"

#include <cstddef>

namespace qm::viewer {

namespace {

// Rows whose Ukrainian text no older table of the viewer gave were written for
// this one and are marked "Ukrainian authored".

constexpr ThreeLanguageText kCalibrationQuality{u"Оценка качества калибровки", u"Оцінка якості калібровки",
                                                u"Estimation of the calibration quality"};
// This caption and the one above have three languages and are therefore set one by one: the
// caption table below holds two-language texts.
constexpr ThreeLanguageText kControllerStatus{u"Статус контроллера", u"Статус контролера", u"Controller status"};

// Rows 0 to 5 and rows 6 to 11 go through the same six causes in the same order, the second group
// naming the cause alone. Row 3, for example, says that CPV was used because a value was outside
// its limits, and row 9 only that the value was outside them. Row 12, the calibration, has no
// partner. The four leading spaces are part of each text, as nothing adds them during the copy.
constexpr std::array<ThreeLanguageText, 13> kAnalysisStatusTexts{{
    {u"    Нет данных - контроллер был выключен", u"    Дані відсутні - контролер не працював",
     u"    No data - controller was turned off"},
    {u"    Использовалась ЗПЗ - выполнялась проверка хроматографа",
     u"    Використовувався ЗПЗ - виконувалась перевірка хроматографа",
     u"    CPV was used - chromatograph checking was fulfilled"},
    {u"    Использовалась ЗПЗ - был нештатный режим работы хроматографа",
     u"    Використовувався ЗПЗ - був позаштатний режим роботи хроматографа",
     u"    CPV was used - chromatographt was operating in nonstandard mode"},
    {u"    Использовалась ЗПЗ - значение выходило за допускаемые пределы",
     u"    Використовувався ЗПЗ - значення виходило за доп. межі",
     u"    CPV was used - the value was not in allowed limits"},
    {u"    Использовалась ЗПЗ - не было связи с HMU", u"    Використовувався ЗПЗ - не було зв'язку з HMU",
     u"    CPV was used - there was no connection with HMU"},
    {u"    Использовалась ЗПЗ - хроматограф не обновил данные",
     u"    Використовувався ЗПЗ  - хроматограф не поновив дані",
     u"    CPV was used - chromatograph did not updated values"},
    {u"    Контроллер был выключен", u"    Контролер не працював", u"    Controller was turned off"},
    {u"    Выполнялась проверка", u"    Виконувалась перевірка", u"    Checking was fulfilled"},
    {u"    Нештатный режим работы хроматографа", u"    Позаштатний режим роботи хроматографа",
     u"    Nonstandard mode of the chromatograph operation"},
    {u"    Значение вышло за допускаемые пределы", u"    Значення вийшло за допустимі межі",
     u"    The value was not in allowed limits"},
    {u"    Не было связи с HMU", u"    Не було зв'язку з HMU", u"    There was no connection with HMU"},
    {u"    Хроматограф не обновил данные", u"    Хроматограф не поновив дані",
     u"    Chromatograph did not updated values"},
    {u"    Выполнялась калибровка хроматографа", u"    Виконувалась калібровка хроматографу",
     u"    Chromatograph checking was fulfilled"},
}};

// Put before each controller status text, so that those lines start in the same column as the
// analysis status texts.
constexpr char16_t kDiagnosticIndent[] = u"    ";
// Carries its indent already and must not get kDiagnosticIndent as well, or it would start at
// eight spaces instead of four.
constexpr TwoLanguageText kManualCalibration{u"    Идет ручная калибровка хроматографа",
                                             u"    Вiдбув. ручна калiбр. хроматографа"};

// Read by position: row 0 is the failed autocalibration, row 4 the link error, row 15 the missing
// data from the chromatograph. The size is fixed at 16, so an extra row does not compile, but a
// dropped one does: the later rows move up and the last is left without a text.
constexpr std::array<TwoLanguageText, 16> kStatusShortTexts{{
    {u"Неудачная автокалибровка", u"Помилкова автокалібровка"},                          // Ukrainian authored
    {u"Сумма ненормализ. пар. вне доп. пред.", u"Сума ненормаліз. пар. поза доп. меж."}, // Ukrainian authored
    {u"Ошибка ОЗУ", u"Помилка ОЗУ"},                                                     // Ukrainian authored
    {u"Время удержания этана не в норме", u"Час утримання етана не в нормі"},
    {u"Ошибка связи", u"Помилка зв'язку"},                                // Ukrainian authored
    {u"Сбой часов реального времени", u"Сбій годинників реального часу"}, // Ukrainian authored
    {u"Разряд батареи", u"Разряд батареї"},                               // Ukrainian authored
    {u"Хроматограф не отвечает", u"Хроматограф не відповідає"},           // Ukrainian authored
    {u"Превыш. реком. кол. анал. без рем.", u"Перевищ. реком. кіл. анал. без рем."},
    {u"Высота пика хромат-мы > допуст.", u"Висота піку хромат-ми > допуст."},  // Ukrainian authored
    {u"Давление газа-носителя неупр.", u"Тиск газу-носія некерован."},         // Ukrainian authored
    {u"Температура термостата нестаб.", u"Температура термостату нестаб."},    // Ukrainian authored
    {u"Ошибка баз. линии хроматограммы", u"Помилка баз. лінії хроматограми"},  // Ukrainian authored
    {u"Давление газа-носителя не в норме", u"Тиск газу-носія не в нормі"},     // Ukrainian authored
    {u"Слишком выс. Т термостата ", u"Дуже вис. Т термостату "},               // Ukrainian authored
    {u"Не поступ. данные от хроматографа", u"Не надх. дані від хроматографа"}, // Ukrainian authored
}};

// Shares its row numbers with kParamUnits: row 12 is the density with "кг/м3", row 16 the oven
// temperature with "град.Целс". Insert or move a row in both tables together, or values are shown
// with another value's unit. The mole fractions have an empty unit there.
constexpr std::array<TwoLanguageText, 20> kParamNames{{
    {u"Суммарная МД гексана и б.т.с.", u"Сумарна МД гексану та б.в.с."}, // Ukrainian authored
    {u"Молярная доля пропана", u"Молярна доля пропану"},                 // Ukrainian authored
    {u"Молярная доля i-бутана", u"Молярна доля i-бутану"},               // Ukrainian authored
    {u"Молярная доля n-бутана", u"Молярна доля n-бутану"},               // Ukrainian authored
    {u"Молярная доля нео-пентана", u"Молярна доля нео-пентану"},         // Ukrainian authored
    {u"Молярная доля i-пентана", u"Молярна доля i-пентану"},             // Ukrainian authored
    {u"Молярная доля n-пентана", u"Молярна доля n-пентану"},             // Ukrainian authored
    {u"Молярная доля азота", u"Молярна доля азоту"},                     // Ukrainian authored
    {u"Молярная доля метана", u"Молярна доля метанау"},
    {u"Молярная доля диоксида углерода", u"Молярна доля діоксиду вуглецю"},   // Ukrainian authored
    {u"Молярная доля этана", u"Молярна доля етану"},                          // Ukrainian authored
    {u"Удельная теплота сгорания высшая", u"Питома теплота згоряння вища"},   // Ukrainian authored
    {u"Плотность", u"Густина"},                                               // Ukrainian authored
    {u"Индекс Воббе", u"Індекс Воббе"},                                       // Ukrainian authored
    {u"Коэффициент сжимаемости", u"Коефіцієнт стисливості"},                  // Ukrainian authored
    {u"Сумма мол.долей всeх компонентов", u"Сума мол.доль всіх компонентів"}, // Ukrainian authored
    {u"Температура печи", u"Температура печі"},                               // Ukrainian authored
    {u"Давление газа-носителя", u"Тиск газу-носія"},                          // Ukrainian authored
    {u"Удельная теплота сгорания низшая", u"Питома теплота згоряння нижча"},  // Ukrainian authored
    {u"Относительная плотность", u"Відносна густина"},                        // Ukrainian authored
}};

// The units of the analysed values, the same in every language.
constexpr std::array<const char16_t *, 20> kParamUnits{
    u"", u"",       u"",      u"",       u"", u"", u"",          u"",    u"",       u"",
    u"", u"МДж/м3", u"кг/м3", u"МДж/м3", u"", u"", u"град.Целс", u"кПа", u"МДж/м3", u"",
};

// A list of its own, not parallel to kParamNames. Row 0 is a single space, not an empty text. Two
// languages are needed because some units differ: row 8 is "бит/с" or "біт/с", row 17 "мин " or
// "хв ".
constexpr std::array<TwoLanguageText, 26> kUnitTexts{{
    {u" ", u" "},
    {u"МПа", u"МПа"},
    {u"град.Целс", u"град.Целс"},
    {u"В", u"В"},
    {u"A", u"A"},
    {u"%", u"%"},
    {u"МДж", u"МДж"},
    {u"кПа", u"кПа"},
    {u"бит/с", u"біт/с"},
    {u"МДж/м3", u"МДж/м3"},
    {u"кг/м3", u"кг/м3"},
    {u"м3/ч", u"м3/ч"},
    {u"м3", u"м3"},
    {u"сс/кПа", u"сс/кПа"},
    {u"кгс/м2", u"кгс/м2"},
    {u"c", u"c"},
    {u"сс", u"сс"},
    {u"мин ", u"хв "},
    {u"1/сс", u"1/сс"},
    {u"кПа/cc", u"кПа/cc"},
    {u"кгc/см2", u"кгc/см2"},
    {u"дс", u"дс"},
    {u"бар", u"бар"},
    {u"МПа/cc", u"МПа/cc"},
    {u"бар/cc", u"бар/cc"},
    {u"кгс/см2 * сс)", u"кгс/см2 * сс)"},
}};

// Sunday comes first, as in tm_wday of the C library. QDate::dayOfWeek() counts Monday as 1 and
// Sunday as 7, so its result needs % 7 before it can index this list: 7 % 7 = 0 gives "Вс".
constexpr std::array<TwoLanguageText, 7> kWeekdayShortNames{{
    {u"Вс", u"Нд"}, // Ukrainian authored
    {u"Пн", u"Пн"},
    {u"Вт", u"Вт"},
    {u"Ср", u"Ср"},
    {u"Чт", u"Чт"},
    {u"Пт", u"Пт"},
    {u"Сб", u"Сб"},
}};

// Summer time is row 0 and winter time row 1, the reverse of a daylight-saving flag where 1 means
// summer, so such a flag cannot be the index as it is.
constexpr std::array<TwoLanguageText, 2> kTimeKindTexts{{
    {u"Летнее", u"Літній"},  // Ukrainian authored
    {u"Зимнее", u"Зимовий"}, // Ukrainian authored
}};

// Row 0 denies and row 1 affirms, here and in kPresenceTexts, so a value of 0 or 1 picks its text
// directly.
constexpr std::array<TwoLanguageText, 2> kRequiredTexts{{
    {u"Не треб.", u"Не потр."}, // Ukrainian authored
    {u"Треб.", u"Потр."},       // Ukrainian authored
}};

constexpr std::array<TwoLanguageText, 2> kPresenceTexts{{
    {u"Нет", u"Немає"}, // Ukrainian authored
    {u"Есть", u"Є"},    // Ukrainian authored
}};

// Row 0 is no parity, 1 odd and 2 even; rows 3 and 4 are a parity bit held at 0 and at 1.
constexpr std::array<TwoLanguageText, 5> kParityTexts{{
    {u"Отсутств.", u"Відсутн."}, // Ukrainian authored
    {u"Нечетный", u"Непарний"},  // Ukrainian authored
    {u"Четный", u"Парний"},      // Ukrainian authored
    {u"Всегда 0", u"Завжди 0"},  // Ukrainian authored
    {u"Всегда 1", u"Завжди 1"},  // Ukrainian authored
}};

// Fixed strings, the same in every language.
constexpr std::array<const char16_t *, 2> kLinkModeTexts{
    u" ASCII",
    u" RTU",
};

constexpr std::array<const char16_t *, 3> kChromKindTexts{
    u"HGC 303 (HMU)",
    u"HGC 303 (HDM)",
    u"PGC 9000 VC",
};

constexpr std::array<const char16_t *, 5> kDeviceKindTexts{
    u"Mirelda", u"Pendrel, ДУ-6Г", u"Cosvari", u"Tarvenix", u"ВРК",
};

// Ascending speeds, found by position: index 11 is 9600 and the last, 20, is 115200. A speed
// inserted in the middle shifts the index of each one after it.
constexpr std::array<int, 21> kBaudRates{300,  600,   1200,  2400,  3200,  3600,  4800,  5760,  6400,  7200,  7680,
                                         9600, 11520, 12800, 14400, 19200, 23040, 28800, 38400, 57600, 115200};

// Each row names the member it fills, so the rows may stand in any order, unlike those of the
// tables above. Texts with % signs are printf formats: TxtCompiledByAt takes six integers,
// TxtPeriodFromTo twelve, TxtOfCount one, and TxtNotAFileOf a string. A translation must keep the
// same placeholders in the same order, since the arguments do not change with the language.
constexpr MemberText<TwoLanguageText> kCaptionTexts[] = {
    {&LangTexts::TxtPreviousYear, {u"Предыдущий год", u"Попередній рік"}},
    {&LangTexts::TxtBaseYear, {u"Базовый год", u"Базовий рік"}},
    {&LangTexts::TxtTimeKind, {u"Тип времени", u"Тип часу"}},
    {&LangTexts::TxtTable, {u"Таблица ", u"Таблиця "}},                                        // Ukrainian authored
    {&LangTexts::TxtChromatograph, {u"Хроматограф", u"Хроматограф"}},                          // Ukrainian authored
    {&LangTexts::TxtComputerAddress, {u"Вычислитель РГ. Адр. = ", u"Обчислювач РГ. Адр. = "}}, // Ukrainian authored
    {&LangTexts::TxtMessage, {u"Сообщение", u"Повідомлення"}},
    {&LangTexts::TxtEvent, {u"Событие", u"Подія"}},
    {&LangTexts::TxtObjectCause, {u"Объект / Причина", u"Об'єкт / Причина"}},
    {&LangTexts::TxtCurrent, {u"Текущее", u"Поточне"}},
    {&LangTexts::TxtValue, {u"Значение", u"Значення"}},
    {&LangTexts::TxtOfParameter, {u"параметра", u"параметру"}},
    {&LangTexts::TxtOfSetpoint, {u"уставки", u"уставки"}},
    {&LangTexts::TxtUnit, {u"Единица", u"Одиниця"}},
    {&LangTexts::TxtOfMeasure, {u"измер.", u"вимир."}},
    {&LangTexts::TxtForPeriodFrom, {u"За период  с", u"за період  з"}},
    {&LangTexts::TxtCompiledBy, {u"Составлен программой Quelmar", u"Складений програмою Quelmar"}},
    {&LangTexts::TxtCompiledByAt,
     {u"Составлен программой Dorvask  %02d.%02d.%02d %02d:%02d:%02d",
      u"Складений програмою Quelmar  %02d.%02d.%02d %02d:%02d:%02d"}},
    {&LangTexts::TxtPeriodFromTo,
     {u"За период  с  %02d.%02d.%02d %02d:%02d:%02d  по %02d.%02d.%02d %02d:%02d:%02d",
      u"за період  з  %02d.%02d.%02d %02d:%02d:%02d  по %02d.%02d.%02d %02d:%02d:%02d"}},
    {&LangTexts::TxtOfCount, {u"из %d", u"з %d"}},
    {&LangTexts::TxtNotAFileOf, {u"Файл %s не является файлом, содержащим", u"Файл %s не є файлом, содержащим"}},
};

// Joins the controller status texts, indented on the way, with the manual calibration line.
// ChromDiagnosticTexts must therefore have room for one element more than kControllerStatusTexts.
void fillDiagnosticTexts(LangTexts &texts)
{
    for (std::size_t i = 0; i < kControllerStatusTexts.size(); ++i)
        texts.ChromDiagnosticTexts[i] =
            QString::fromUtf16(kDiagnosticIndent) + inLanguage(kControllerStatusTexts[i], texts.Language);
    texts.ChromDiagnosticTexts[kControllerStatusTexts.size()] = inLanguage(kManualCalibration, texts.Language);
}

} // namespace

// texts.Language must be set before the call, because each translated text is chosen by it here
// and stored as a finished string. Changing Language later leaves the old words in place until
// this runs again.
void InitChromatographTexts(LangTexts &texts)
{
    const UiLanguage language = texts.Language;
    texts.TxtCalibrationQuality = inLanguage(kCalibrationQuality, language);
    texts.TxtControllerStatus = inLanguage(kControllerStatus, language);
    fillTexts(texts.ChromAnalysisStatusTexts, kAnalysisStatusTexts, language);
    fillDiagnosticTexts(texts);
    fillTexts(texts.ChromStatusShortTexts, kStatusShortTexts, language);
    fillTexts(texts.ChromModeTexts, kChromatographModeTexts, language);
    fillTexts(texts.ChromParamNames, kParamNames, language);
    fillTexts(texts.ChromParamUnits, kParamUnits);
    fillTexts(texts.ChromUnitTexts, kUnitTexts, language);
    fillTexts(texts.WeekdayNames, kWeekdayNames, language);
    fillTexts(texts.WeekdayShortNames, kWeekdayShortNames, language);
    fillTexts(texts.TimeKindTexts, kTimeKindTexts, language);
    fillTexts(texts.RequiredTexts, kRequiredTexts, language);
    fillTexts(texts.PresenceTexts, kPresenceTexts, language);
    fillTexts(texts.LinkModeTexts, kLinkModeTexts);
    fillTexts(texts.ParityTexts, kParityTexts, language);
    fillTexts(texts.ChromKindTexts, kChromKindTexts);
    fillTexts(texts.DeviceKindTexts, kDeviceKindTexts);
    // Whole arrays are assigned only between equal types, so a speed added to kBaudRates needs the
    // same new size in LangTexts::BaudRates.
    texts.BaudRates = kBaudRates;
    fillMembers(texts, kCaptionTexts, language);
}

} // namespace qm::viewer
