/*
 * Holds the Russian texts of the flow-computer editor as UTF-16 constants: field labels, the rows
 * of its fixed lists and the messages for refused entries. The save code turns a message into a
 * QString with fromUtf16 and returns it with the id of the refused control. Row texts stay on
 * screen: the file gets row numbers or separate keywords instead, so wording can change freely
 * while row order carries meaning. The size of the link-kind list also serves as the bound when
 * the link entry is checked.
 */
#pragma once

#include <array>

// The flow-computer editor's texts.
namespace qm::confeditor::text {

inline constexpr char16_t FlowComputerCaption[] = u"Конфигурация вычислителя (контроллера)";

// Identity.
inline constexpr char16_t CallingInLabel[] = u"Инициативный контр.";
// For a calling-in controller this entry alone becomes the number of its section; node and address
// are not consulted.
inline constexpr char16_t SerialNumberLabel[] = u"Серийный номер";
inline constexpr char16_t CallingInTypeLabel[] = u"Тип иниц. контр.";
// Combined with the node into the section number as node × 1000 + address: node 2 and address 5
// give 2005.
inline constexpr char16_t AddressLabel[] = u"Адрес";
inline constexpr char16_t NodeLabel[] = u"№ Узла";
// In Qt an ampersand marks the next letter as the keyboard shortcut and is not displayed, so keep
// it attached to its letter when rewording.
inline constexpr char16_t ComputerNameLabel[] = u"&Имя";
inline constexpr char16_t TypeLabel[] = u"&Тип";
inline constexpr char16_t PasswordLabel[] = u"&Пароль";
inline constexpr char16_t AccessCodeNeededLabel[] = u"Требования СОУ";
inline constexpr char16_t AccessCodeLabel[] = u"Код";
inline constexpr char16_t PreambleLabel[] = u"Число преамб.";
inline constexpr char16_t OrganisationLabel[] = u"Атрибуты организации";
inline constexpr char16_t AccumulationLabel[] = u"&T накопл, мин";

// Link.
inline constexpr char16_t LinkKindLabel[] = u"Вид свя&зи";
inline constexpr char16_t ComPortLabel[] = u"&Номер COM порта";
// Names the same port field as the COM port label, for a MOSCAD link. The accepted range changes
// with it, from 1–255 to 1–8.
inline constexpr char16_t SiteNumberLabel[] = u"&Номер сайта";
inline constexpr char16_t RtuLabel[] = u"Адрес &RTU";
inline constexpr char16_t BaudRateLabel[] = u"&Скорость COM, б/с";
inline constexpr char16_t InterfaceLabel[] = u"Интер&фейс";
// The delay is saved only for the Bell/485 interface, under a key chosen by the baud rate and
// shared by all channels, so editing it here affects other devices at that speed.
inline constexpr char16_t RtsDelayLabel[] = u"Задерка &RTS"; // as shipped
inline constexpr char16_t MsUnit[] = u"мс";
inline constexpr char16_t ReplyTimeLabel[] = u"Ожидать";
inline constexpr char16_t ReplyTimeUnit[] = u"ответ, мс";
inline constexpr char16_t ReplyGapLabel[] = u"Разрыв";
inline constexpr char16_t ReplyGapUnit[] = u"ответа, мс";
inline constexpr char16_t RepetitionsLabel[] = u"Повторять";
inline constexpr char16_t RepetitionsUnit[] = u"запрос";
inline constexpr char16_t ModemStringLabel[] = u"Строка инициализа&ции модема";
inline constexpr char16_t DialCommandLabel[] = u"Ко&манда набора номера";
// Entered in seconds but saved in milliseconds: 30 is written as 30000.
inline constexpr char16_t ConnectionWaitLabel[] = u"О&жидать соединение, с";
inline constexpr char16_t DialRepetitionsLabel[] = u"Повтор&ять соединение";
inline constexpr char16_t LineLabel[] = u"Ном&ер линии";
inline constexpr char16_t AdapterSpeedLabel[] = u"Скорость а&дапт, бит/с";
inline constexpr char16_t TransmitLevelLabel[] = u"Переда&ющий уровень";
inline constexpr char16_t ReceiveLevelLabel[] = u"Приемный &уровень";
inline constexpr char16_t RadioAddressLabel[] = u"&Адрес";
inline constexpr char16_t RadioModemGroup[] = u"Тип радиомодема";
inline constexpr char16_t SevenBits[] = u"7 бит "; // as shipped
inline constexpr char16_t EightBits[] = u"8 бит";
inline constexpr char16_t IpAddressLabel[] = u"IP-адрес";
// For a chromatograph the port is saved only with a TCP/IP link; other polled types save it with
// any link kind.
inline constexpr char16_t TcpPortLabel[] = u"Порт";

// Runs and the gas analyser.
inline constexpr char16_t RunCountLabel[] = u"&Колич. т/п";
inline constexpr char16_t RunNameHeader[] = u"Имя т/п";
inline constexpr char16_t CompositionHeader[] = u"Состав газа";
inline constexpr char16_t PressureHeader[] = u"Давление";
inline constexpr char16_t MediumHeader[] = u"Вещество";
inline constexpr char16_t MeterHeader[] = u"Сч.";
inline constexpr char16_t MeterTypeHeader[] = u"Тип счетчика";
inline constexpr char16_t Ktr3Label[] = u"3 ко&эфф. для КТР";
inline constexpr char16_t GasBlendLabel[] = u"Газовая смес&ь";
inline constexpr char16_t AnalyserLabel[] = u"ГЦ 417";
inline constexpr char16_t AnalyserGroup[] = u"GQ-417";
inline constexpr std::array<const char16_t *, 3> ReportFileLabels{u"Т/п 1", u"Т/п 2", u"Т/п 3"};
inline constexpr char16_t BrowseButton[] = u"...";
inline constexpr char16_t ChromatographFileCaption[] = u"Поиск файла хроматографа";

// Chromatograph controller.
inline constexpr char16_t ChromModelLabel[] = u"Тип хроматографа";
inline constexpr char16_t ConcentrationUnitLabel[] = u"Ед. измер. концентрации";
inline constexpr char16_t HeatUnitLabel[] = u"Ед. измерения тепла";
inline constexpr char16_t CalculationLabel[] = u"Расчет теплоты сгорания, плотности и числа. Воббе";
inline constexpr char16_t ReportFormLabel[] = u"Форма отчета";

// Start of archive reading.
inline constexpr char16_t ArchiveStartGroup[] = u"Чтение базы вычислителя";
inline constexpr char16_t FromFirstRecord[] = u"С даты первой полученной записи";
inline constexpr char16_t FromConfigDate[] = u"С даты конфигурирования";
inline constexpr char16_t FromGivenDepth[] = u"С заданной глубины базы";
inline constexpr char16_t PollStartLabel[] = u"Начало опроса";
inline constexpr char16_t MonthLabel[] = u"Месяц";
inline constexpr char16_t YearLabel[] = u"Год";

// Rows of the fixed lists.
inline constexpr std::array<const char16_t *, 8> TypeRows{u"Tarvenix", u"Quindle", u"Brastow", u"Mirelda",
                                                          u"Pendrel",  u"Cosvari", u"Hemlar",  u"Delvane"};
// Saved as the row plus one, so the first row is written as 1.
inline constexpr std::array<const char16_t *, 2> CallingInTypeRows{u"СТ-Л-9", u"ovrant-s"};
inline constexpr std::array<const char16_t *, 3> ChromModelRows{u"HGC 303 (HMU)", u"HGC 303 (HDM)", u"PGC 900 VC"};
inline constexpr std::array<const char16_t *, 2> ConcentrationUnitRows{u"Молярные доли %", u"Объемные доли %"};
inline constexpr std::array<const char16_t *, 2> HeatUnitRows{u"МДж", u"ккал"};
inline constexpr std::array<const char16_t *, 2> CalculationRows{u"ИСО", u"ГОСТ"};
inline constexpr std::array<const char16_t *, 4> ReportFormRows{u"№1", u"№2", u"№3", u"№4"};
// The file gets the keywords "rs-232" and "rs-485", not these captions.
inline constexpr std::array<const char16_t *, 2> InterfaceRows{u"RS-232", u"Bell/485"};
// A link entry is refused unless it is a row of this array: with seven rows, 0 to 6 pass and 7
// does not. Adding or removing a row therefore changes what the check accepts and must go together
// with the link kinds.
inline constexpr std::array<const char16_t *, 7> LinkKindRows{
    u"Прямое соединение", u"Телефон",           u"4-x пр. адаптер",  u"Радиомодем",
    u"Адаптер MOSCAD'а",  u"Удаленный адаптер", u"Соединение TCP/IP"};
// The row number itself is saved, not the speed. Two rows share the figure 600, so the speed alone
// could not tell them apart.
inline constexpr std::array<const char16_t *, 6> AdapterSpeedRows{u"300",   u"600-ч", u"1200",
                                                                  u"600-ф", u"2400",  u"4800"};
inline constexpr std::array<const char16_t *, 2> PressureRows{u"Абс.", u"Изб."};
// Four media share three substance keywords: both gas rows are saved as "gas", and gas with
// density is told apart by a separate density key set to 1, which is removed for the other media.
inline constexpr std::array<const char16_t *, 4> MediumRows{u"Газ", u"Газ/пл.", u"Конд.", u"Конд/пл."};

// Refused entries.
inline constexpr char16_t InvalidComputerAddress[] = u"Недопустимый адрес вычислителя";
// Used as the caption of the message box, while the body is the allowed range built from the next
// text.
inline constexpr char16_t InvalidSerialNumber[] = u"Недопустимый серийный номер";
// A printf format, converted to UTF-8 and passed to QString::asprintf with two int arguments, the
// lowest and highest serial number. Keep exactly two %d in that order: a variadic call does not
// check them at run time, and a mismatch is undefined behaviour.
inline constexpr char16_t AllowedWholeRange[] = u"Допустимый диапазон: %d ... %d";
// The "same numbers" in the conflict messages are equal addresses, not equal section numbers: 1005
// and 2005 both have address 5 and conflict if they use one port. Ports compare as numbers, so
// "01" equals "1".
inline constexpr char16_t DirectLinkConflict[] =
    u"При непоср. связи вычислители с одинаковыми номерами должны быть в разных портах";
// Serves both telephone and remote-adapter links, but a device is compared only with others of its
// own link kind. Dial commands match regardless of case and surrounding spaces.
inline constexpr char16_t PhoneLinkConflict[] = u"При связи по телефону и через удал. адаптер вычислители с "
                                                u"одинаковыми номерами должны иметь разные телефонные номера";
inline constexpr char16_t AdapterLinkConflict[] =
    u"При связи через 4-х пров. адаптер вычислители с одинаковыми номерами должны иметь разные номера линий";
inline constexpr char16_t RadioLinkConflict[] =
    u"При связи по радиотелефону вычислители с одинаковыми номерами должны иметь разные адреса радиомодемов";
// The TCP port plays no part: two devices with one address and one IP address conflict even on
// different ports.
inline constexpr char16_t TcpLinkConflict[] =
    u"При связи по TCP/IP вычислители с одинаковыми номерами должны иметь разные IP-адреса";
// Given for values outside 100 to 100000 ms. This and the other numeric limits are checked for
// polled devices even when the field is hidden, so a bad value loaded from the file can be refused
// under a link kind that does not show it.
inline constexpr char16_t InvalidReplyTime[] = u"Недопустимое время ожидания ответа от вычислителя";
inline constexpr char16_t InvalidReplyGap[] = u"Недопустимое значение для разрыва ответа";
inline constexpr char16_t InvalidRepetitions[] = u"Недопустимое количество повторений запроса вычислителя";
inline constexpr char16_t InvalidConnectionWait[] =
    u"Недопустимое значение для времени ожидания телефонного соединения";
inline constexpr char16_t InvalidDialRepetitions[] = u"Недопустимое значение для повторения телефонного соединения";
inline constexpr char16_t InvalidTransmitLevel[] = u"Недопустимое значение для передающего уровня 4-х пр. адаптера";
inline constexpr char16_t InvalidReceiveLevel[] = u"Недопустимое значение для приемного уровня 4-х пр. адаптера";
inline constexpr char16_t InvalidLinkKind[] = u"Недопустимый вид связи";
inline constexpr char16_t InvalidComPort[] = u"Недопустимый номер COM порта";
inline constexpr char16_t InvalidSiteNumber[] = u"Недопустимый номер сайта";
// Applies to TCP/IP links too, since the scanner needs a baud rate for each link kind.
inline constexpr char16_t InvalidBaudRate[] = u"Недопустимая скорость COM порта";
// Not raised for a chromatograph, whose preamble is neither checked nor written.
inline constexpr char16_t InvalidPreamble[] = u"Недопустимое число преамбул";
inline constexpr char16_t InvalidIpAddress[] = u"Недопустимый IP-адрес";

} // namespace qm::confeditor::text
