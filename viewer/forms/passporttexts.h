#pragma once

#include "viewer/forms/formparts.h"
#include "viewer/reports/gasuncertainty.h"

#include <array>

// The gas passport's captions, shared by its dialog (TPasp) and its print
// (TQPasport), and the composition it lists: which component stands in which cell
// of the two-column table, with the work-table field it is read from.
namespace qm::viewer::passport {

// A caption in Russian and Ukrainian; English shows the Russian one.
constexpr ThreeLanguageText ruUa(const char16_t *russian, const char16_t *ukrainian)
{
    return {russian, ukrainian, russian};
}

// The controls of the dialog whose captions follow the language.
inline constexpr forms::Caption kCaptions[] = {
    {"LabCountry", ruUa(u"У к р а и н а", u"У к р а ї н а")},
    // Site data: neutral lines in place of the operator's parent organisations.
    {"LabHolding", ruUa(u"Газотранспортная система", u"Газотранспортна система")},
    {"LabCompany", ruUa(u"Оператор магистральных газопроводов", u"Оператор магістральних газопроводів")},
    {"LabUMG", ruUa(u"УМГ ", u"УМГ ")},
    {"LabLab", ruUa(u"Химико-аналитическая лаборатория ", u"Хіміко-аналітична лабораторія ")},
    {"LabApprove", ruUa(u"УТВЕРЖДАЮ", u"ЗАТВЕРДЖУЮ")},
    {"LabChief", ruUa(u"Начальник", u"Керівник")},
    {"LabTitle", ruUa(u"Паспорт газа №", u"Паспорт газу №")},
    {"LabSampling", ruUa(u"Параметры отбора пробы:", u"Параметри відбору проби:")},
    {"LabPlace", ruUa(u"Место отбора:", u"Місце відбору:")},
    {"LabSampleDate", ruUa(u"Дата отбора:", u"Дата відбору:")},
    {"LabConditions", ruUa(u"Условия отбора:", u"Умови відбору:")},
    {"LabGasTemp", ruUa(u"Температура газа:", u"Температура газу:")},
    {"LabPipePress", ruUa(u"Давление в трубе:", u"Тиск в трубі:")},
    {"LabResults", ruUa(u"Результаты анализа:", u"Результати аналізу:")},
    {"LabComposition", {u"1.Компонентный состав газа, определенный хроматографическим методом",
                        u"1.Компонентний склад газу, з'ясований хроматографiчним методом",
                        u"1. Компонентный состав газа, определенный хроматографическим методом"}},
    {"LabName1", ruUa(u"Наименование", u"Найменування")},
    {"LabConc1", ruUa(u"Концентрация", u"Концентрація")},
    {"LabProperties", ruUa(u"2. Физико-химические показатели газа", u"2. Фізико-хімічні показники газу")},
    {"LabAtTemp", ruUa(u"температуре", u"температурі")},
    {"LabAndPress", ruUa(u"и давлении", u"та тиску")},
    {"LabComputed", ruUa(u"вычисленные на основании компонентного состава газа ",
                         u"розраховані на основі компонентного складу газа ")},
    {"LabAccording", ruUa(u"в соответствии с ", u"за вимогами ")},
    {"LabDensity", ruUa(u"Абсолютная плотность:", u"Абсолютна густина:")},
    {"LabHi", ruUa(u"Удельная Тсг низшая :", u"Питома Тсг нижча :")},
    {"LabWobbe", ruUa(u"Число Воббе (высшее):", u"Число Воббе (вище):")},
    {"LabAnalysisDate", ruUa(u"Дата анализа:", u"Дата аналізу:")},
    {"LabFile", ruUa(u"Файл хроматограммы:", u"Файл хроматограми:")},
    {"LabHead", ruUa(u"Зав. химико-аналитической лабораторией", u"Зав. хіміко-аналітичної лабораторії")},
};

// A component of the table: the key of its controls (Name<key>, Val<key>, U<key>),
// its field PV<field + 1> and its name.
struct Component {
    const char *key;
    int field;
    ThreeLanguageText name;
};

inline constexpr Component kMethane{"CH4", 8, ruUa(u"Метан", u"Метан")};
inline constexpr Component kEthane{"C2H6", 10, ruUa(u"Этан", u"Єтан")};
inline constexpr Component kPropane{"C3H8", 1, ruUa(u"Пропан", u"Пропан")};
inline constexpr Component kIsoButane{"iC4H10", 2, ruUa(u"изо-Бутан", u"ізо-Бутан")};
inline constexpr Component kButane{"nC4H10", 3, ruUa(u"н-Бутан", u"н-Бутан")};
inline constexpr Component kNeoPentane{"neoC5H12", 4, ruUa(u"нео-Пентан", u"нео-Пентан")};
inline constexpr Component kIsoPentane{"iC5H12", 5, ruUa(u"изо-Пентан", u"ізо-Пентан")};
inline constexpr Component kPentane{"nC5H12", 6, ruUa(u"н-Пентан", u"н-Пентан")};
inline constexpr Component kHexanes{"C6", 0, ruUa(u"Гексан+высшие", u"Гексан+вищі")};
inline constexpr Component kOxygen{"O2", kOxygenField, ruUa(u"Кислород", u"Кисень")};
inline constexpr Component kNitrogen{"N2", 7, ruUa(u"Азот", u"Азот")};
inline constexpr Component kCarbonDioxide{"CO2", 9, ruUa(u"Диоксид углерода", u"Діоксид вуглецю")};

// The six rows of the table, left and right, in their printed order.
struct ComponentPair {
    const Component *left;
    const Component *right;
};
inline constexpr std::array<ComponentPair, 6> kRows{{
    {&kMethane, &kIsoPentane},
    {&kEthane, &kPentane},
    {&kPropane, &kHexanes},
    {&kIsoButane, &kOxygen},
    {&kButane, &kNitrogen},
    {&kNeoPentane, &kCarbonDioxide},
}};

// The standards of the computation: by the controller's calculation setting.
inline constexpr char16_t kStandardIso[] = u"ДСТУ ISO 6976:2009";
inline constexpr char16_t kStandardsIso[] = u" по ДСТУ ISO 6974:2007 и МВУ 06-063:2011";
inline constexpr char16_t kStandardsGost[] = u"по ГОСТ 22667-82 и ГОСТ 30319.1-96";

// The uncertainty of a passport computed by GOST: none.
inline constexpr char16_t kNoUncertainty[] = u"-";

inline constexpr char16_t kNoData[] = u"Данные отсутствуют";
inline constexpr char16_t kNotANumber[] = u"Нечисловое выражение";

} // namespace qm::viewer::passport
