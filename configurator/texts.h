#pragma once

#include "common/language.h"

#include <QString>

#include <array>

// The configurator's texts in its two languages, and what each box of its lists
// stands for.
namespace qm::configurator {

// A text in Russian and Ukrainian; the English language (3) shows the Russian one.
using Text = TwoLanguageText;

// Title of the program, the caption of its error messages.
inline constexpr char16_t kApplicationTitle[] = u"Конфигуратор";

inline constexpr Text kFormCaption{u"Конфигурация программы ", u"Конфiгурування програми "};

// Captions of the form's components, by component name.
struct ComponentText {
    const char *component;
    Text text;
};

inline constexpr std::array<ComponentText, 29> kComponentTexts{{
    {"Label1", {u"Путь к базам данных", u"Каталог бази даних"}},
    {"CheckTembrin", {u"Создавать Tembrin- файлы ", u"Cтворювати Tembrin- файли "}},
    {"Label2", {u"Путь к Tembrin- файлам", u"Каталог Tembrin- файлiв"}},
    {"Label4", {u"Путь к архивам", u"Каталог  архивiв"}},
    {"CheckRez", {u"Создавать резервную копию баз ", u"Cтворювати резервну копiю баз "}},
    {"Label12", {u"Путь к резервным базам ", u"Каталог резервних баз "}},
    {"CheckDBF", {u"Создавать DBF- базы ", u"Cтворювати DBF- бази "}},
    {"Label13", {u"Путь к DBF- базам  ", u"Каталог DBF- баз  "}},
    {"NetWork", {u"Работа в сети", u"Робота в мережi"}},
    {"Label15", {u"Типы данных, для которых создаются   DBF базы", u"Типи данiх, для якiх створюються  DBF бази"}},
    {"Label3", {u"Название организации", u"Назва организацii"}},
    {"Label9", {u"Контроль расхода :", u"Контроль витрати :"}},
    {"Label10", {u"записей истории", u"записiв iсторii"}},
    {"CheckRasx", {u"Использовать коэфф. учета расхода", u"Використовувати коэф. облiку витрати"}},
    {"Checkm3", {u"Отображать объем  в м3", u"Вiдображати об'ем  в м3"}},
    {"CheckAv", {u"Включать в отчеты информ. о вмешательствах", u"Додавати до звiту iнформ. про втручання"}},
    {"CheckAv1", {u"Включать в отчеты информацию об авариях", u"Додавати до звiту iнформ. про аварii"}},
    {"CheckTSG", {u"Включать в отчеты информ. об уд. тепл. сгор.", u"Додавати до звiту iнформ. про пит. тепл. сгор."}},
    {"CheckSutAvar",
     {u"Включать в отчеты информ. об авар. объемах (Cosvari)",
      u"Додавати до звiту iнформ. про авар. об'еми (Cosvari)"}},
    {"CheckText", {u"Отчеты - в текстовый файл", u"Звiти - в текстовий файл"}},
    {"Label14", {u"День выдачи месячных отчетов", u"День видачi мiсячних звiтiв"}},
    {"Label11", {u"Контроль     аварий :", u"Контроль     аварiй :"}},
    {"Button1", {u"Обзор", u"Огляд"}},
    {"Button5", {u"Обзор", u"Огляд"}},
    {"Button6", {u"Обзор", u"Огляд"}},
    {"Button7", {u"Обзор", u"Огляд"}},
    {"Button8", {u"Обзор", u"Огляд"}},
    {"Button3", {u"Принять", u"Прийняти"}},
    {"Button4", {u"Отказ", u"Вiдмова"}},
}};

// The folder fields, each with its "Обзор" button and the title of its folder chooser.
struct FolderField {
    const char *field;
    const char *button;
    Text chooserTitle;
};

inline constexpr std::array<FolderField, 5> kFolderFields{{
    {"PathTV", "Button1", {u"Выберите каталог для таблиц базы данных", u"Оберiть каталог для таблиць бази даных"}},
    {"PathH", "Button5", {u"Выберите каталог для Tembrin-файлов", u"Оберiть каталог для Tembrin-файлiв"}},
    {"PathArc", "Button6", {u"Выберите каталог для архивов", u"Оберiть каталог для архивiв"}},
    {"PathRez", "Button7", {u"Выберите каталог для резервной копии баз", u"Оберiть каталог для резервноi копii баз"}},
    {"PathDBF", "Button8", {u"Выберите каталог для таблиц DBF", u"Оберiть каталог для таблиць DBF"}},
}};

// The alarm list CheckBox1 .. CheckBox10: the alarm code of each box.
struct AlarmBox {
    int code;
    Text caption;
};

inline constexpr std::array<AlarmBox, 10> kAlarmBoxes{{
    {128, {u"Отказ аналогового входа", u"Вiдмова аналогового входу"}},                               // CheckBox1
    {130, {u"ПД ниже значения отсечки", u"ПТ нижче значення вiдсiчки"}},                             // CheckBox2
    {133, {u"Напряжение питания ниже допустимого", u"Напруга живлення нижче допустимоi"}},           // CheckBox3
    {134, {u"ПД выше верхнего предела измерений", u"ПТ вище верхньоi межi вимiрювань"}},             // CheckBox4
    {135, {u"Выключено питание вычислителя", u"Вимкнуто живлення обчислювача"}},                     // CheckBox5
    {142, {u"(MR) Начало работы от аккумулятора", u"(MR) Початок роботы вiд акумулятора"}},          // CheckBox6
    {162, {u"(MR) Ед. измерения не в норме", u"(MR) Од. вимiрювання не в нормi"}},                   // CheckBox7
    {150, {u"(MR) ПДВ выше верхнего предела измерений", u"(MR) ПТВ вище верхньоi межi вимiрювань"}}, // CheckBox8
    {151, {u"(MR) Д выше верхнего предела измерений", u"(MR) Т вище верхньоi межi вимiрювань"}},     // CheckBox9
    {161, {u"(MR) Начало обратного потока", u"(MR) Початок зворотнього потока"}},                    // CheckBox10
}};

// The FoxPro kind list Par_0 .. Par_12: the data-kind letter of each box.
struct KindBox {
    char letter;
    Text caption;
};

inline constexpr std::array<KindBox, 13> kKindBoxes{{
    {'c', {u"Мгновенные данные", u"Миттевi данi"}},                // Par_0
    {'s', {u"Стат. параметры", u"Стат. параметри"}},               // Par_1
    {'h', {u"Оперативные данные", u"Оперативнi данi"}},            // Par_2
    {'r', {u"Часовые данные", u"Годиннi данi"}},                   // Par_3
    {'d', {u"Суточные данные", u"Добовi данi"}},                   // Par_4
    {'a', {u"Диагностика", u"Дiагностика"}},                       // Par_5
    {'u', {u"Вмешательства", u"Втручання"}},                       // Par_6
    {'M', {u"5 мин. мгнов. данные", u"5 хв.. митт. данi"}},        // Par_7
    {'H', {u"Часовые данные", u"Годиннi данi"}},                   // Par_8
    {'D', {u"Суточные данные", u"Добовi данi"}},                   // Par_9
    {'A', {u"Диагностика", u"Дiагностика"}},                       // Par_10
    {'U', {u"Вмешательства", u"Втручання"}},                       // Par_11
    {'Q', {u"Оценка качества калибр.", u"Оцiнка якостi калiбр."}}, // Par_12
}};

// Column labels of the kind list.
inline constexpr char16_t kMireldaColumn[] = u"Mirelda";
inline constexpr char16_t kHemlarColumn[] = u"Hemlar";

// The messages with which the platform reported a value that is not a number and
// a settings file it could not write.
QString conversionMessage(const QString &text);
QString writeFailedMessage(const QString &path);

} // namespace qm::configurator
