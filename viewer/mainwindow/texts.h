#pragma once

#include "common/language.h"
#include "viewer/core/apptitle.h"

// The main window's own texts in the three languages, exactly as the viewer has
// always shown them.
namespace qm::viewer::text {

// Under the title while two nodes are compared: the menus are closed then, and the
// comparison is run from the pop-up menu of the lists.
inline constexpr ThreeLanguageText CompareHint{
    u"Сравнение: выберите второй трубопровод или объект в среднем списке; что сравнить, график и «Выход» — в меню "
    u"правой кнопки мыши",
    u"Порiвняння: виберiть другий трубопровiд або об'єкт у середньому списку; що порiвняти, графiк i «Вихiд» — у меню "
    u"правої кнопки мишi",
    u"Comparison: pick the second pipe or object in the middle list; what to compare, the graph and \"Exit\" are in "
    u"the right mouse button's menu"};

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

// A print went into the print folder, as the complex prints where it has no printer.
inline constexpr ThreeLanguageText ReportWrittenToFile{u"Отчет записан в файл\n%1", u"Звiт записано до файлу\n%1",
                                                       u"The report is written to the file\n%1"};
inline constexpr ThreeLanguageText ReportsWrittenToFiles{
    u"Отчеты записаны в файлы:\n%1", u"Звiти записано до файлiв:\n%1", u"The reports are written to the files:\n%1"};

// Tarvenix.ini is not text (a binary written over it, a disk fault): the viewer runs
// on the defaults, and with them, perhaps, on a base folder without pipes.
inline constexpr ThreeLanguageText SettingsNotText{
    u"Файл настроек %1 не является текстовым. Настройки взяты по умолчанию, в этот файл ничего не записывается.",
    u"Файл налаштувань %1 не є текстовим. Налаштування взято за замовчуванням, до цього файлу нiчого не записується.",
    u"The settings file %1 is not text. The default settings are taken, nothing is written into this file."};
inline constexpr ThreeLanguageText SettingsNotTextNoIdent{
    u"Файл настроек %1 не является текстовым. Настройки взяты по умолчанию, но в папке таблиц по умолчанию %2 нет "
    u"базы идентификаторов. Восстановите файл настроек.",
    u"Файл налаштувань %1 не є текстовим. Налаштування взято за замовчуванням, але в теці таблиць за замовчуванням %2 "
    u"немає бази iдентiфiкаторiв. Вiдновiть файл налаштувань.",
    u"The settings file %1 is not text. The default settings are taken, but the default table folder %2 holds no "
    u"ident table. Restore the settings file."};

// "Отключить группировку трубопроводов" and its other face.
inline constexpr ThreeLanguageText GroupingOn{u"Включить группировку тр-ов", u"Включити групування тр-iв",
                                              u"Turn on pipes grouping"};
inline constexpr ThreeLanguageText GroupingOff{u"Отключить группировку тр-ов", u"Вiдключити групування тр-iв",
                                               u"Turn off pipes grouping"};

// The question before an object is deleted; the caption goes between the parts.
inline constexpr ThreeLanguageText DeleteObjectAsk{u"Удалить объект ", u"Вилучити об'ект ", u"Delete object "};

// The object tree is full.
inline constexpr ThreeLanguageText TooManyNodes{u"Дерево объектов заполнено: не более 8256 узлов",
                                                u"Дерево об'ектiв заповнене: не бiльше 8256 вузлiв",
                                                u"The object tree is full: 8256 nodes at most"};
inline constexpr ThreeLanguageText TooManyMembers{u"В объекте не более 1000 трубопроводов",
                                                  u"В об'ектi не бiльше 1000 трубопроводiв",
                                                  u"An object holds 1000 pipes at most"};
// The saved object tree cannot be read or written; the reason follows.
inline constexpr ThreeLanguageText ObjectFilesDamaged{
    u"Файлы дерева объектов не прочитаны: ", u"Файли дерева об'ектiв не прочитанi: ",
    u"The object tree files are not read: "};
inline constexpr ThreeLanguageText ObjectFilesNotSaved{u"Дерево объектов не сохранено: ",
                                                       u"Дерево об'ектiв не збережено: ",
                                                       u"The object tree is not saved: "};

// The coefficient dialog: its caption, the coefficient and name labels, its button.
inline constexpr ThreeLanguageText KoefCaption{u"Коэффициент", u"Коефiцiент", u"Сoefficient"};
inline constexpr ThreeLanguageText KoefLabel{u"Коэффициент учета", u"Коефiцiент залiку", u"Count coefficient"};
inline constexpr ThreeLanguageText KoefName{u"Имя объекта", u"Iм'я об'екту", u"Object name"};
inline constexpr ThreeLanguageText KoefAccept{u"Принять", u"Прийняти", u"Accept"};

// The range dialog: its caption, the two bounds, its buttons.
inline constexpr ThreeLanguageText RangeCaption{u"ДИАПАЗОН", u"ДІАПАЗОН", u"RANGE"};
inline constexpr ThreeLanguageText RangeBegin{u"Начало периода", u"Початок перiоду", u"Begin of period"};
inline constexpr ThreeLanguageText RangeEnd{u"Конец периода", u"Кiнець перiоду", u"End of period"};
inline constexpr ThreeLanguageText RangeYes{u"Да", u"Так", u"Yes"};
inline constexpr ThreeLanguageText RangeNo{u"Нет", u"Нi", u"No"};

// The about box.
inline constexpr ThreeLanguageText AboutCaption{u"О программе", u"Про програму", u"About programm"};
inline constexpr char16_t AboutVersion[] = u"Service Pack 5.40.4";
inline constexpr ThreeLanguageText AboutMakers{u"Группа разработки комплекса", u"Група розробки комплексу",
                                               u"The complex's development team"};
inline constexpr ThreeLanguageText AboutSupport{u"Служба поддержки", u"Служба підтримки", u"Support"};
inline constexpr char16_t AboutSupportMail[] = u"support@quelmar.invalid";
inline constexpr char16_t AboutTeamMail[] = u"team@quelmar.invalid";

// The contract-hour dialog.
inline constexpr ThreeLanguageText KontrHCaption{u"Контрактный час", u"Контрактный час", u"Контрактный час"};
inline constexpr ThreeLanguageText KontrHAsk{u"Укажите контрактный час на начало отчетного периода ",
                                             u"Вкажiть контрактну годину на початок звiтнього перiоду ",
                                             u"Specify control hour to the begining of report periog "};
inline constexpr ThreeLanguageText KontrHLabel{u"Контрактный час = ", u"Контрактна година = ", u"Control hour = "};
inline constexpr ThreeLanguageText KontrHAccept{u"Принять", u"Прийняти", u"Yes"};
inline constexpr ThreeLanguageText KontrHCancel{u"Отказ", u"Вiдмова", u"No"};

// The report-kind dialog.
inline constexpr ThreeLanguageText ReportKindCaption{u"Вид отчета", u"Вид звiту", u"Kind of report"};
inline constexpr ThreeLanguageText ReportKindCommercial{u"Коммерческий отчет", u"Комерцiйний звiт",
                                                        u"Commercial report"};
inline constexpr ThreeLanguageText ReportKindTextFile{u"В текстовый файл", u"В текстовий файл", u"Text file"};
inline constexpr ThreeLanguageText ReportKindAccept{u"Принять", u"Так", u"Yes"};

// The report-source dialog.
inline constexpr ThreeLanguageText ReportSourceCaption{u"Часовые / Оперативные ", u"Годиннi / Оперативнi ",
                                                       u"Hour / Operative "};
inline constexpr ThreeLanguageText ReportSourceBasis{u"Отчеты формировать на основании",
                                                     u"Звiти формвати на пiдставi", u"To form reports on"};
inline constexpr ThreeLanguageText ReportSourceHourly{u"Часовых данных", u"Годиних даних", u"Hour data"};
inline constexpr ThreeLanguageText ReportSourceOperative{u"Оперативных данных", u"Оперативних даних",
                                                         u"Operative data"};

// The sensor-alarm period dialog.
inline constexpr ThreeLanguageText AvDateCaption{u"Аварии датчиков", u"Аварii датчикiв", u"Sensors alarmes"};
inline constexpr ThreeLanguageText AvDateShow{u"Показать аварии датчиков", u"Показати аварii датчикiв",
                                              u"Show sensors alarmes"};
inline constexpr ThreeLanguageText AvDateFrom{u"с", u"с", u"from"};
inline constexpr ThreeLanguageText AvDateTo{u"по", u"по", u"to"};

// The print-layout dialog.
inline constexpr ThreeLanguageText PrintTop{u"Верхний отступ", u"Верхнiй вiдступ", u"Upper indent"};
inline constexpr ThreeLanguageText PrintBottom{u"Нижний отступ", u"Нижнiй вiдступ", u"Lower indent"};
inline constexpr ThreeLanguageText PrintMm{u"мм.", u"мм.", u"mm."};
inline constexpr ThreeLanguageText PrintLines{u"Число строк на странице", u"Кiльк строк на сторiнцi",
                                              u"Number of lines on a page"};
inline constexpr ThreeLanguageText PrintLinesFor{u"(для суммарного отчета)", u"(для сумарного звiту)",
                                                 u"(for common report)"};

// The environment dialog.
inline constexpr ThreeLanguageText NastrCaption{u"Настройка окружения", u"Настроювання оточення", u"Customize settings"};
inline constexpr ThreeLanguageText NastrBase{u"Путь к базам данных", u"Розмiщення баз даних", u"Way to bases"};
inline constexpr ThreeLanguageText NastrFirm{u"Название организации", u"Назва органiзацii", u"Organization name"};
inline constexpr ThreeLanguageText NastrArchive{u"Путь к архивам", u"Розмiщення архивiв", u"Way to archives"};
inline constexpr ThreeLanguageText NastrRefresh{u"Обновлять экран через", u"Оновлювати екран пiсля",
                                                u"Refresh screen after"};
inline constexpr ThreeLanguageText NastrSeconds{u"сек.", u"сек.", u"sec."};
inline constexpr ThreeLanguageText NastrM3{u"Отображать объем в м3", u"Вiдображати об'ем в м3", u"Show value in m3"};
inline constexpr ThreeLanguageText NastrAv{u"Включать в отчеты инф. о вмешательствах",
                                           u"Включати в звiти iнф. про втручання",
                                           u"Include audit information into reports"};
inline constexpr ThreeLanguageText NastrAv1{u"Включать в отчеты информацию об авариях",
                                            u"Включати в звiти iнф. про аварii",
                                            u"Include alarmes information into reports"};
inline constexpr ThreeLanguageText NastrTsg{u"Включать в отчеты информ. об уд. тепл. сгор.",
                                            u"Включати в звiти iнф. про пит. тепл. сгор.",
                                            u"Include specific heat of combustion information into reports"};
inline constexpr ThreeLanguageText NastrBrowse{u"Обзор", u"Обзор", u"Show"};
inline constexpr ThreeLanguageText NastrAccept{u"Принять", u"Прийняти", u"Yes"};
inline constexpr ThreeLanguageText NastrCancel{u"Отказ", u"Вiдмовитись", u"No"};
inline constexpr ThreeLanguageText NastrBrowseBase{u"Выберите каталог для таблиц базы данных",
                                                   u"Выберiть каталог для таблиць бази даних",
                                                   u"Choose directory for base tables"};
// The Russian title lacks its first letter, as the viewer has always shown it.
inline constexpr ThreeLanguageText NastrBrowseArchive{u"ыберите каталог для архивов", u"Выберiть каталог для архивiв",
                                                      u"Choose directory for archives"};

// Tarvenix.ini could not be written; its path follows.
inline constexpr ThreeLanguageText SettingsNotSaved{u"Настройки не сохранены в ", u"Налаштування не збережено в ",
                                                    u"The settings are not saved in "};

// The desktop could not open the help file; its name follows.
inline constexpr ThreeLanguageText FileNotOpened{u"Не удалось открыть файл ", u"Не вдалося вiдкрити файл ",
                                                 u"Cannot open the file "};
// "?" without the help file: it is not delivered with the complex; where it is
// looked for follows.
inline constexpr ThreeLanguageText HelpFileMissing{
    u"Файл справки не входит в поставку комплекса. Программа открывает его, если он лежит здесь: ",
    u"Файл довiдки не входить до поставки комплексу. Програма вiдкриває його, якщо вiн лежить тут: ",
    u"The help file is not delivered with the complex. The program opens it when it is found here: "};
// The list was exported; the file's path follows, and ExportNotOpened on a line of
// its own when the desktop could not open it.
inline constexpr ThreeLanguageText ExportSaved{u"Таблица сохранена в файл ", u"Таблицю збережено у файл ",
                                               u"The table is saved in the file "};
inline constexpr ThreeLanguageText ExportNotOpened{u"Программа для его открытия не запустилась.",
                                                   u"Програма для його вiдкриття не запустилася.",
                                                   u"No program to open it could be started."};
// The list could not be exported; the reason follows.
inline constexpr ThreeLanguageText ExportFailed{u"Таблица не экспортирована: ", u"Таблицю не експортовано: ",
                                                u"The table is not exported: "};
inline constexpr char16_t HelpFile[] = u"Complex Quelmar.chm";

} // namespace qm::viewer::text
