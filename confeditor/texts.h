/*
 * Holds the wording of the configuration program's windows, questions and refusals as UTF-16
 * constants, grouped by window. The constants are inline, so the header can be included in several
 * source files without duplicate definitions. The tests compare message boxes and titles with
 * these constants, so a change of wording here needs no change there. An ampersand marks the
 * letter that works with Alt, and blanks and line breaks inside a text are part of what is shown.
 */
#pragma once

// The configuration program's texts. It speaks Russian only.
namespace qm::confeditor::text {

// Main window.
inline constexpr char16_t MainCaption[] = u"Конфигуратор";
// The letters marked in this group all differ (П, В, С, Г, О, Б, К); a new entry needs a letter of
// its own, or Alt becomes ambiguous.
inline constexpr char16_t PathsButton[] = u"&Пути";
inline constexpr char16_t FlowComputersButton[] = u"&Вычислители\n(контроллеры)";
// The blanks shift one line of the caption against the other, as in the captions below; trimming
// them changes how the button looks.
inline constexpr char16_t GasCompositionsButton[] = u"&Составы\n   газа";
inline constexpr char16_t PollGroupsButton[] = u"&Группы\nопроса";
inline constexpr char16_t GeneralSettingsButton[] = u"   &Общие\nустановки";
inline constexpr char16_t ConfiguratorButton[] = u"Конфигурация\n          &БД";
// The same words as SiteTreeCaption, which has no ampersand because a window title has no Alt
// letter. Change both together.
inline constexpr char16_t SiteTreeMenuItem[] = u"&Конфигурация ГРС";
inline constexpr char16_t CannotStart[] = u"Не могу запустить приложение";

// What every editor asks and refuses.
inline constexpr char16_t ChangeCaption[] = u"Изменение конфигурации";
// Shown under ChangeCaption with OK and Cancel. The general settings ask this before writing; the
// paths dialog writes without asking.
inline constexpr char16_t ChangeQuestion[] = u"Вы действительно хотите изменить конфигурацию ?";
// The shared caption of refusals; the box's text says which value was refused.
inline constexpr char16_t InvalidParameter[] = u"Недопустимый параметр";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Cancel";

// Paths dialog.
inline constexpr char16_t PathsCaption[] = u"Пути";
inline constexpr char16_t ScannerLabel[] = u"&Сканер";
inline constexpr char16_t AdapterLabel[] = u"&Адаптер БД";
inline constexpr char16_t NetServerLabel[] = u"Сервер";
inline constexpr char16_t PacketBufferLabel[] = u"Буфер пакетов";
inline constexpr char16_t HistoryLabel[] = u"&История";
inline constexpr char16_t ConfiguratorLabel[] = u"Конфигурация &БД";
inline constexpr char16_t SearchButton[] = u"&Поиск...";
inline constexpr char16_t SearchCaption[] = u"Поиск файла";
// Qt's filter format: a name, then the patterns in brackets, separated by blanks. The next two
// list both cases, so a match does not depend on whether case counts.
inline constexpr char16_t AllFilter[] = u"All (*)";
inline constexpr char16_t ExeFilter[] = u"Exe (*.EXE *.exe)";
inline constexpr char16_t HistFilter[] = u"Hist (*.HST *.hst)";
inline constexpr char16_t InvalidProgram[] = u"Недопустимый путь к программе";
inline constexpr char16_t InvalidHistory[] = u"Недопустимый путь к файлу истории";

// General settings dialog.
inline constexpr char16_t GeneralCaption[] = u"Общие установки";
// The escape takes exactly four hex digits, so the letters after it are not swallowed. The Latin c
// looks like the Cyrillic one, but a search for the word typed in Cyrillic will not find this
// line. The time is in seconds here and in milliseconds in the ini file.
inline constexpr char16_t WatchLabel[] = u"&Время до разрыва соединения по\u0063ле опроса, с"; // Latin c, as shipped
inline constexpr char16_t OnePageLabel[] = u"&Постраничная запись накопленных данных";
inline constexpr char16_t RetryManualLabel[] = u"Число повторов при &ручном запуске диспетчера";
inline constexpr char16_t RetryAutoLabel[] = u"Число повторов при &авто-запуске диспетчера";
inline constexpr char16_t PortLabel[] = u"Порт сервера";
inline constexpr char16_t Gq417Label[] = u"GQ417";
inline constexpr char16_t DeltaGroup[] = u"Погрешности для GQ-417";
inline constexpr char16_t DeltaCO2Label[] = u"CO2";
inline constexpr char16_t DeltaN2Label[] = u"N2";
inline constexpr char16_t DeltaGravLabel[] = u"Плотн.";
inline constexpr char16_t LogLabel[] = u"Создавать log-файлы в каналах";
// The unit is part of the label: seconds here, minutes in the next one.
inline constexpr char16_t DelOpenPortLabel[] = u"Пауза между попытками открытия порта, сек";
inline constexpr char16_t KorrTimeLabel[] = u"Дельта коррекции. времени, мин";
inline constexpr char16_t NoWriteLabel[] = u"Запрет отмены записи в БД";
// Each refusal in this group names one field, since the dialog reports one wrong field at a time.
inline constexpr char16_t InvalidWatch[] = u"Недопустимое время до разрыва соединения";
inline constexpr char16_t InvalidRetryManual[] = u"Недопустимое число повторов для ручного опроса";
inline constexpr char16_t InvalidRetryAuto[] = u"Недопустимое число повторов для режима автозапуска";
inline constexpr char16_t InvalidDeltaCO2[] = u"Недопустимое значение погрешности CO2";
inline constexpr char16_t InvalidDeltaN2[] = u"Недопустимое значение погрешности N2";
inline constexpr char16_t InvalidDeltaGrav[] = u"Недопустимое значение погрешности плотности";
inline constexpr char16_t InvalidPort[] = u"Недопустимый порт сервера";

// Flow-computer list.
inline constexpr char16_t FlowListCaption[] = u"Вычислители (контроллеры)";
inline constexpr char16_t AddButton[] = u"&Добавить...";
inline constexpr char16_t DeleteButton[] = u"&Удалить...";
inline constexpr char16_t ChangeButton[] = u"&Изменить...";
inline constexpr char16_t SortLabel[] = u"Сортировка";
// No sorting: the list then follows the order of the sections in the file.
inline constexpr char16_t SortNone[] = u"Нет";
inline constexpr char16_t SortByNumber[] = u"№ контр.";
inline constexpr char16_t SortByName[] = u"Имя";
// Shown under ChangeCaption, with OK and Cancel, for the Delete key and the button alike.
inline constexpr char16_t DeleteQuestion[] = u"Вы действительно хотите удалить этот вычислитель ?";

// Gas compositions.
inline constexpr char16_t GasListCaption[] = u"Составы газа";
inline constexpr char16_t GasCaption[] = u"Состав газа";
inline constexpr char16_t TooManyCompositions[] = u"Слишком много составов";
inline constexpr char16_t GasKind[] = u"газ";
inline constexpr char16_t CondensateKind[] = u"конденсат";
inline constexpr char16_t NameLabel[] = u"&Название";
inline constexpr char16_t PressureLabel[] = u"&Атм. давление, мм рт.ст.";
// Both density labels use the letter П, the one repetition in this group. Shown together in one
// window, they would make Alt+П ambiguous.
inline constexpr char16_t GasDensityLabel[] = u"&Плотность газа, кг/м3";
inline constexpr char16_t CondensateDensityLabel[] = u"&Плотность конд, кг/м3";
inline constexpr char16_t CO2Label[] = u"&Концентрация CO2, %";
// Marks the second letter because К already belongs to the CO2 label; Кон&денсат below moves on to
// д for the same reason.
inline constexpr char16_t N2Label[] = u"К&онцентрация N2, %";
inline constexpr char16_t GasRadio[] = u"&Газ";
inline constexpr char16_t CondensateRadio[] = u"Кон&денсат";
// The detail texts repeat the labels above without the ampersand, for places where it would be
// shown as a character. A change to a label or its unit has to be made in both.
inline constexpr char16_t PressureDetail[] = u"Атм. давление, мм рт.ст.";
inline constexpr char16_t GasDensityDetail[] = u"Плотность газа, кг/м3";
inline constexpr char16_t CondensateDensityDetail[] = u"Плотность конд, кг/м3";
inline constexpr char16_t CO2Detail[] = u"Концентрация CO2, %";
inline constexpr char16_t N2Detail[] = u"Концентрация N2, %";
inline constexpr char16_t NameMissing[] = u"Следует ввести имя состава";
inline constexpr char16_t NameStartsWithBlank[] = u"Имя состава не может начинаться с пробела";
inline constexpr char16_t AllowedRange[] = u"Допустимый диапазон: %f ... %f";
inline constexpr char16_t InvalidPressure[] = u"Атмосферное давление недопустимо";
inline constexpr char16_t InvalidGasDensity[] = u"Плотность газа недопустима";
inline constexpr char16_t InvalidCondensateDensity[] = u"Плотность конденсата недопустима";
inline constexpr char16_t InvalidCO2[] = u"Содержание CO2 недопустимо";
inline constexpr char16_t InvalidN2[] = u"Содержание N2 недопустимо";

// Radio-link site tree.
inline constexpr char16_t SiteTreeCaption[] = u"Конфигурация ГРС";
inline constexpr char16_t SaveSitesCaption[] = u"ГРС";
// Asked with Yes, No and Cancel whenever the tree is closed, even if nothing was edited. Yes
// writes, No closes without writing, and Cancel keeps the dialog open.
inline constexpr char16_t SaveSitesQuestion[] = u"Сохранить конфигурацию?";

} // namespace qm::confeditor::text
