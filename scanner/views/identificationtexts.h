/*
 * Holds the wording from which the identification replies are described. The `const char *` texts
 * are printf formats in UTF-8, whose conversions fix the number, order and type of the arguments,
 * while the QStringView texts are inserted as they stand. Most lines of the running descriptions
 * start with their own "\r\n", so they can be appended one after another without a separator. The
 * Cosvari texts are bare captions and values for a two-column list.
 */
#pragma once

#include <QStringView>

// Texts of the identification and clock dialogs.
namespace qm::scanner::text {

// Each title takes one int.
inline constexpr const char *kTarvenixIdentificationTitle = "Tarvenix %d: идентификация/установка времени";
inline constexpr const char *kMireldaIdentificationTitle = "Mirelda %d: идентификация/установка времени";
inline constexpr const char *kCosvariIdentificationTitle = "Cosvari %d: идентификация/установка времени";

// The six clock fields, in the order they stand.
inline constexpr QStringView kClockCaptions[] = {u"&День", u"Мес&яц", u"&Год", u"&Час", u"&Минута", u"&Секунда"};

// Tarvenix family.
inline constexpr const char *kTarvenixRunCount = "Количество ниток: %d\r\n";
// Starts with a line end although kTarvenixRunCount already closes its line, so the two together
// leave a blank line between them.
inline constexpr const char *kTarvenixRunName = "\r\nИмя нитки %d: %s";
inline constexpr const char *kTarvenixContractHour = "\r\n\r\nКонтрактный час: %d";

// Mirelda protocol.
inline constexpr const char *kMireldaRunCount = "Количество ниток:\t%d";
inline constexpr const char *kMireldaMethod = "\r\nМетод расчета: %s";
// The entries carry no key, so only their position (0..9) can tie them to a code. Inserting one in
// the middle would rename all that follow, and a code above 9 must be caught before indexing.
inline constexpr QStringView kMireldaMethods[] = {u"РД50",
                                                  u"GERG",
                                                  u"Новый расчет по РД50",
                                                  u"Новый расчет с GERG",
                                                  u"Новый расчет с NX19",
                                                  u"ГОСТ-GERG-91 мод.",
                                                  u"ГОСТ-NX19 мод.",
                                                  u"Газовая смесь",
                                                  u"ГОСТ8.586-GERG-91 мод.",
                                                  u"ГОСТ8.586-NX19 мод."};
inline constexpr QStringView kUnknownCode = u"?";

inline constexpr const char *kRunName = "\r\n======\r\nИмя нитки %d: %s";
// Takes the run number first, then the measured medium, such as kCondensate or kGas.
inline constexpr const char *kRunConfiguration = "\r\n======\r\nКонфигурация нитки %d:\r\nИзмеряется: %s";
inline constexpr QStringView kCondensate = u"газоконденсат";
inline constexpr QStringView kGas = u"газ";
inline constexpr const char *kStaticPressureKind = "\r\nТип стат. давления: %s";
inline constexpr QStringView kGaugePressure = u"избыточное";
inline constexpr QStringView kAbsolutePressure = u"абсолютное";
inline constexpr const char *kDensityInput = "\r\nСпособ ввода плотности: %s";
inline constexpr QStringView kAutomatic = u"автоматический";
inline constexpr QStringView kManual = u"ручной";
inline constexpr const char *kRunSensors = "\r\n======\r\nТипы датчиков для нитки %d:";
inline constexpr QStringView kFlowByCounter = u"\r\nИзмерение расхода: с помощью счетчика";
// Ends in an open "ПДН " with a blank, which kMeasured or kNotMeasured completes; kFlowByCounter
// is a finished line.
inline constexpr QStringView kFlowByDifferential = u"\r\nИзмерение расхода: по перепаду\r\nПДН ";
inline constexpr QStringView kMeasured = u"измеряется";
inline constexpr QStringView kNotMeasured = u"не измеряется";
// A sensor's line: its name, then HART or analogue.
inline constexpr QStringView kSensorPressure = u"\r\nДатчик Д:\t";
inline constexpr QStringView kSensorTemperature = u"\r\nДатчик Т:\t";
inline constexpr QStringView kSensorHighDifferential = u"\r\nДатчик ПДВ:\t";
inline constexpr QStringView kSensorLowDifferential = u"\r\nДатчик ПДН:\t";
inline constexpr QStringView kSensorDifferential = u"\r\nДатчик ПД:\t";
inline constexpr QStringView kHart = u"HART";
inline constexpr QStringView kAnalogue = u"аналоговый";
// Bits 5-6 of the sensor byte; 3 has no line.
inline constexpr QStringView kHartWiring[] = {u"\r\nHART датчики: раздельные", u"\r\nHART датчики: совмещенные по Д, Т, ПД",
                                              u"\r\nHART датчики: совмещенные по Д, Т", u""};

inline constexpr const char *kContractHour = "\r\n======\r\nКонтрактный час:\t%d";
inline constexpr const char *kTimeKind = "\r\nТип времени:\t%s";
inline constexpr QStringView kWinter = u"зимнее";
inline constexpr QStringView kSummer = u"летнее";
inline constexpr const char *kWeekday = "\r\nДень недели:\t%s";
// Takes four ints: the two parts of the version, the memory state and the board code. Each is
// padded to two digits, so version parts 3 and 7 print as "03.07".
inline constexpr const char *kVersion = "\r\nВерсия ПО:\t%.2d.%.2d\r\nКод сост. внешней памяти: %.2d\r\nКод платы: %.2d";
inline constexpr const char *kSupport = "\r\nПоддержка: %s";
// Eight entries cover every value of a three-bit index, with "?" in the last place, so 7 needs no
// test of its own.
inline constexpr QStringView kSupportCodes[] = {u"суточных и оперативных",
                                                u"суточных,оперативных и цикловых",
                                                u"суточных,оперативных и часовых",
                                                u"суточных и часовых",
                                                u"месячных,суточных,часовых и операт.",
                                                u"суточных,часовых,операт. и цикл.",
                                                u"месячных,суточных,часовых,операт.и цикл.",
                                                u"?"};

// The units: the line, then the text for a clear and for a set flag.
struct UnitLine {
    // These are views that own nothing. They may refer only to text that lives as long as the
    // program, as the literals below do.
    QStringView line, clear, set;
};
inline constexpr QStringView kUnitsHeading = u"\r\n======\r\nРазмерности:";
inline constexpr UnitLine kVolumeUnit = {u"\r\nОбъем/масса:\t", u"м3", u"кг"};
inline constexpr UnitLine kDifferentialUnit = {u"\r\nПер. давления:\t", u"кгс/м2", u"кПа"};
inline constexpr UnitLine kPressureUnit = {u"\r\nДавление:\t", u"кгс/см2", u"МПа"};
// There is no second unit here, so a set flag shows "?".
inline constexpr UnitLine kTemperatureUnit = {u"\r\nТемпература:\t", u"град. Цельсия", u"?"};
inline constexpr QStringView kAtmosphereUnitLine = u"\r\nАтм. давление:\t";
// Four units are more than one flag can choose between, so this line stands outside UnitLine and
// needs an index of 0..3.
inline constexpr QStringView kAtmosphereUnits[] = {u"мм рт. ст.", u"кгс/см2", u"кПа", u"гектоПа"};
inline constexpr UnitLine kViscosityUnit = {u"\r\nВязкость:\t", u"кгс*с/м2", u"Н*с/м2"};
// Two tabs because the caption has only 7 characters: the first tab reaches column 8 and the
// second column 16, where the longer captions arrive with a single tab ("Объем/масса:" has 12).
inline constexpr UnitLine kFlowUnit = {u"\r\nРасход:\t\t", u"м3/ч", u"кг/ч"};

// Cosvari.
inline constexpr QStringView kParameterColumn = u"Параметр";
inline constexpr QStringView kValueColumn = u"Значение";
inline constexpr QStringView kPipeCount = u"Количество трубопроводов";
inline constexpr const char *kPipe = "Трубопровод № %d";
inline constexpr QStringView kPressureSensorKind = u"Тип датчика давления";
// The inserted word has to be in the genitive, so kGaugeSensor and kAbsoluteSensor fit here, but
// kGaugePressure and kAbsolutePressure do not.
inline constexpr const char *kPressureSensor = "Датчик %s давления";
inline constexpr QStringView kGaugeSensor = u"избыточного";
inline constexpr QStringView kAbsoluteSensor = u"абсолютного";
inline constexpr QStringView kFlowMethod = u"Метод измерения расхода";
// Found by position, 0..4; kUnknownFlowMethod is there for any other code.
inline constexpr QStringView kFlowMethods[] = {u"3095", u"P + T + dP", u"3095 + 305CD", u"P + T + dP + dp", u"Счетчик"};
inline constexpr QStringView kUnknownFlowMethod = u"???";
inline constexpr QStringView kDifferentialDevice = u"Устройство для создания перепада";
inline constexpr QStringView kOrifice = u"СУ";
inline constexpr QStringView kPitotTube = u"ОНТ";
inline constexpr QStringView kPulseValue = u"Цена импульса счетчика (Cимп), м3/имп";
inline constexpr QStringView kQmin = u"Расход, при котором счетчик останавливается (Qmin)";
inline constexpr QStringView kQmax = u"Максимальный расход, измеряемый счетчиком (Qmax)";
inline constexpr QStringView kPressureLimit = u"Верхний предел датчика давления (Pmax)";
inline constexpr QStringView kDifferentialLimit = u"Верхний предел датчика перепада (dPmax)";
inline constexpr QStringView kCalculationMethod = u"Метод расчета расхода";
// Not interchangeable with kMireldaMethods: index 2 is NX19 here but a new RD50 calculation there.
inline constexpr QStringView kCalculationMethods[] = {u"РД-50", u"GERG", u"NX19"};
inline constexpr QStringView kExpansionInput = u"Способ ввода КТР";
inline constexpr QStringView kExpansionByCoefficients = u"Расчет по трем коэффициентам";
inline constexpr QStringView kExpansionConstant = u"Константа";
// A bare caption for the list, unlike kContractHour, which brings its own line ends and a place
// for the value.
inline constexpr QStringView kCosvariContractHour = u"Контрактный час";
inline constexpr QStringView kAccumulationInterval = u"Интервал накопления, мин";
inline constexpr QStringView kFirmwareVersion = u"Версия программного обеспечения";

} // namespace qm::scanner::text
