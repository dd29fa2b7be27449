/*
 * Builds the complete set of display texts for one language of the viewer: Russian, Ukrainian or
 * English. The constant tables hold the three versions of a text side by side, and
 * InitLanguageTexts picks one column and writes it into a new LangTexts. Single words are tied to
 * their members by member pointers, while the arrays are tied to their readers by position alone,
 * so their row order is part of the contract. The single words have to be filled first, because
 * the two heat of combustion captions are put together from one of them. The event and
 * chromatograph texts come last, from helpers that extend the same object. startLanguage offers a
 * language derived from the platform's country code, but the caller is the one who passes a
 * language in.
 */
#include "viewer/core/langtexts.h"

#include "platform/format/regional.h"
#include "viewer/core/chromtexts.h"
#include "viewer/core/eventtexts.h"
#include "viewer/core/texttables.h"

namespace qm::viewer {

namespace {

// Each row: Russian, Ukrainian, English. The Ukrainian "Нема зв\"язку (ЗПЗ)" has a double
// quote where an apostrophe belongs; it is part of the text.
constexpr MemberText<ThreeLanguageText> kSingleTexts[] = {
    // Archive and view kinds.
    {&LangTexts::TxtInstant, {u"Мгновенные", u"Миттєві", u"Instant"}},
    {&LangTexts::TxtDaily, {u"Суточные", u"Добовi", u"Daily"}},
    {&LangTexts::TxtOperative, {u"Оперативные", u"Оперативнi", u"Operative"}},
    {&LangTexts::TxtHourly, {u"Почасовые", u"Годиннi", u"Hourly"}},
    {&LangTexts::TxtCyclic, {u"Цикловые", u"Цикловi", u"Cyclic"}},
    {&LangTexts::TxtMonthly, {u"Месячные", u"Місячні", u"Monthly"}},
    {&LangTexts::TxtAlarmAdj, {u"аварийные", u"аварійні", u"alarmes"}},
    {&LangTexts::TxtData, {u"данные ", u"данi ", u"data "}},
    {&LangTexts::TxtDiagnostic, {u"Диагностические", u"Дiагностичнi", u"Diagnostic"}},
    {&LangTexts::TxtSecurityArchive, {u"Архив безопасностм", u"Архiв безпеки", u"Security archive"}},
    {&LangTexts::TxtMessages, {u"сообщения ", u"повiдомлення ", u"messages "}},
    {&LangTexts::TxtInterventions, {u"Вмешательства ", u"Втручання ", u"Interventions "}},
    // Column words.
    {&LangTexts::TxtParameter, {u"Параметр", u"Параметр", u"Parameter"}},
    {&LangTexts::TxtOld, {u"Старое", u"Старе", u"Old"}},
    {&LangTexts::TxtNew, {u"Новое", u"Нове", u"New"}},
    {&LangTexts::TxtValueAbbr, {u"знач.", u"знач.", u"value"}},
    {&LangTexts::TxtTime, {u"Время", u"Час", u"Time"}},
    {&LangTexts::TxtBeginAbbr, {u"Нач.", u"Поч.", u"Beg."}},
    {&LangTexts::TxtEndAbbr, {u"Кон.", u"Кiн.", u"End"}},
    {&LangTexts::TxtReport, {u"Отчет", u"Звiт", u"Report"}},
    {&LangTexts::TxtMass, {u"масса", u"маса", u"weight"}},
    {&LangTexts::TxtAvgAbbr, {u"Ср. ", u"Сер. ", u"Av. "}},
    {&LangTexts::TxtPressAbbr, {u"давл.", u"тиск", u"press."}},
    {&LangTexts::TxtTempAbbr, {u"темп.", u"темп.", u"temp."}},
    {&LangTexts::TxtTemperature, {u"Температура", u"Температура", u"Temperature"}},
    {&LangTexts::TxtDensAbbr, {u"плотн.", u"густ.", u"dens."}},
    {&LangTexts::TxtDpAbbr, {u"переп.", u"переп.", u"DP"}},
    {&LangTexts::TxtVolume, {u"объем", u"об'єм", u"volume"}},
    {&LangTexts::TxtVolumeCap, {u"Объем", u"Об'єм", u"Volume"}},
    {&LangTexts::TxtDirect, {u"Прямой", u"Прямий", u"Direct"}},
    {&LangTexts::TxtReverse, {u"Обратный", u"Зворотнiй", u"Revers"}},
    {&LangTexts::TxtFlowRate, {u"расход", u"витрата", u"flow rate"}},
    // Comparison captions.
    {&LangTexts::TxtComparison, {u"Сравнение", u"Порiвняння", u"Comparison"}},
    {&LangTexts::TxtOfHourly, {u"часовых", u"годинних", u"of hourly"}},
    {&LangTexts::TxtOfCyclic, {u"цикловых", u"циклових", u"of cyclic"}},
    {&LangTexts::TxtOfDailyAverage, {u"среднесуточных", u"середньодобових", u"Av. daily"}},
    {&LangTexts::TxtOfOperative, {u"оперативных", u"оперативних", u"operative"}},
    {&LangTexts::TxtOfVolumesFor, {u"объемов за", u"об'ємiв за", u"of volumes for"}},
    {&LangTexts::TxtOfPressuresFor, {u"давлений за", u"тискiв за", u"of pressure for"}},
    {&LangTexts::TxtOfDpsFor, {u"перепадов за", u"перепадiв за", u"of dP for"}},
    {&LangTexts::TxtOfDensitiesFor, {u"плотностей за", u"густин за", u"of De for"}},
    {&LangTexts::TxtOfTemperaturesFor, {u"температур за", u"температур за", u"temperatures for"}},
    // Parameter, period and device words; the three model names with the spacing they are stored with.
    {&LangTexts::TxtAngular, {u"угловой", u"кутовий", u"angular"}},
    {&LangTexts::TxtFlanged, {u"фланцев.", u"фланцев.", u"flanged."}},
    {&LangTexts::TxtAbsolute, {u"Абсолютн.", u"Абсолютн.", u"Absol."}},
    {&LangTexts::TxtGauge, {u"Избыточн.", u"Надлишк.", u"Merrowfl."}},
    {&LangTexts::TxtHourlyAdj, {u"часовой", u"годинний", u"hourly"}},
    {&LangTexts::TxtDailyAdj, {u"суточный", u"добовий", u"daily"}},
    {&LangTexts::TxtMonthlyAdj, {u"месячний", u"мiсячний", u"mouthly"}},
    {&LangTexts::TxtCalcAbbr, {u"Выч.", u"Обч.", u"Calc."}},
    {&LangTexts::TxtLineAbbr, {u"Тр-пр.", u"Тр-пр.", u"Line"}},
    {&LangTexts::TxtThousand, {u"тыс.", u"тис.", u"*1e3 "}},
    {&LangTexts::TxtOn, {u"вкл.", u"вмик.", u"turn. on"}},
    {&LangTexts::TxtOff, {u"выкл.", u"вимкн.", u"turn. off"}},
    {&LangTexts::TxtNoDataLower, {u"нет данных", u"данi вiдсутнi", u"no data"}},
    {&LangTexts::TxtTotal, {u"Всего ", u"Усього", u"Total "}},
    {&LangTexts::TxtForDay, {u"за сутки", u"за добу", u"for day"}},
    {&LangTexts::TxtForMonth, {u"за месяц", u"за мiсяць", u"for month"}},
    {&LangTexts::TxtForPeriod, {u"за период", u"за період", u"for period"}},
    {&LangTexts::TxtVariable, {u"Переменный", u"Змiнний", u"Variable"}},
    {&LangTexts::TxtOfDaily, {u"суточных", u"добових", u"of daily"}},
    {&LangTexts::TxtCounter, {u"Счетчик", u"Лiчильник", u"Counter"}},
    {&LangTexts::TxtMeasure, {u"Измерен.", u"Вимiрюв.", u"Measure"}},
    {&LangTexts::TxtIntervalYears, {u"Межпов.интерв., лет", u"Мiжпов.iнтерв., рiк", u"Intercontr.interv.,years"}},
    {&LangTexts::TxtEdgeRadius, {u"R закруг.кр.СУ, мм", u"R скругл.кр.ЗП, мм", u"Entr.diaph.edge init.rad.,mm"}},
    {&LangTexts::TxtDpHighCorrection, {u"Корр. верхн. DP", u"Кор. верхн. DP", u"DPH correcting"}},
    {&LangTexts::TxtDpLowCorrection, {u"Корр. нижн. DP", u"Кор. нижчого DP", u"DPL correcting"}},
    {&LangTexts::TxtFlowCalcBy, {u"Расчет расхода по ", u"Розрахунок витрати згiдно ", u"The flow rate calculate "}},
    {&LangTexts::TxtCompressCalcBy, {u"Расчет коэф. сж. по", u"Розрахунок коэф. ст. згiдно", u"Kco calculate"}},
    {&LangTexts::TxtBaseModelName, {u"Mirelda - ЛК", u"Mirelda - ЛК", u"MIRELDA - ЛК"}},
    {&LangTexts::TxtD4ModelName, {u"Mirelda - ЛК -Д -4", u"Mirelda - ЛК -Д -4", u"MIRELDA - ЛК -Д -4"}},
    {&LangTexts::TxtDu6gModelName, {u"ДУ-6Г", u"ДУ-6Г", u"DU-6G"}},
    {&LangTexts::TxtDifference, {u"Разность", u"Рiзниця", u"Difference"}},
    {&LangTexts::TxtDurationAbbr, {u"Длит.", u"Трив.", u"duration of"}},
    {&LangTexts::TxtHms, {u"чч:мм:сс", u"гг:хх:сс", u"hh:mm:ss"}},
    {&LangTexts::TxtDensityCap, {u"Плотность", u"Густина", u"Dencity"}},
    {&LangTexts::TxtDensity, {u"плотность", u"густина", u"dencity"}},
    {&LangTexts::TxtHeatComb, {u"тепл. сгор.", u"тепл. сгор.", u"heat combust"}},
    {&LangTexts::TxtHeating, {u"Теплотв. спос.", u"Теплотв. спроможн.", u"Heating"}},
    {&LangTexts::TxtEnergy, {u"Энергия", u"Енергiя", u"Energy"}},
    {&LangTexts::TxtAndHigher, {u"и высшие", u"та вищі", u"and  high"}},
    // Chromatograph, alarm-summary and report words.
    {&LangTexts::TxtIndex, {u"Индекс", u"Індекс", u"Index"}},
    {&LangTexts::TxtCompressFactor, {u"Фактор сжим.", u"Фактор стис.", u"Compress.coeff."}},
    {&LangTexts::TxtSumOfAll, {u"Сумма всех", u"Сума усіх", u"Summ of all"}},
    {&LangTexts::TxtOven, {u"печи", u"печі", u"heater"}},
    {&LangTexts::TxtGas, {u"газа", u"газу", u"gas"}},
    {&LangTexts::TxtRelativeAbbr, {u"Отн.", u"Відн.", u"Relat."}},
    {&LangTexts::TxtCalibrationCpv, {u"Калибровка (ЗПЗ)", u"Калібровка (ЗПЗ)", u"Calibration (RPV)"}},
    {&LangTexts::TxtNoLinkCpv, {u"Нет связи (ЗПЗ)", u"Нема зв\"язку (ЗПЗ)", u"No conn. (RPV)"}},
    {&LangTexts::TxtAccept, {u"Принять", u"Прийняти", u"Accept"}},
    {&LangTexts::TxtCancel, {u"Отказ", u"Відмова", u"Cancel"}},
    {&LangTexts::TxtHigher, {u"высшее", u"вище", u"high"}},
    {&LangTexts::TxtFractionVolume, {u"объемная часть, % ", u"об'емна частина, %", u"volume part, %"}},
    {&LangTexts::TxtFractionMolar, {u"молярная доля, % ", u"молярна доля, %", u"Molar share, %"}},
    {&LangTexts::TxtCount, {u"Кол.", u"Кільк.", u"Number"}},
    {&LangTexts::TxtPowerCut, {u"откл. пит.", u"відкл. живл.", u"of power cut"}},
    {&LangTexts::TxtSinceMeasureStart, {u"с нач. измерений", u"з поч. вимірювань", u"from mesure begins"}},
    {&LangTexts::TxtAlarmSituations, {u"Аварийные ситуации", u"Аварійні сітуації", u"Alarm situations"}},
    {&LangTexts::TxtMeasAlarmSit, {u"измер. авар. сит.", u"вимір. авар. сит.", u"Measurement alarm situations"}},
    {&LangTexts::TxtLowPdP,
     {u"работы в сост. P или dP<НПИ", u"роботи в стані P або dP<НМВ", u"operation under P or dP < LLM "}},
    {&LangTexts::TxtLowFlow,
     {u"работы в сост. расх.<min", u"роботи в стані витр.<min", u"operation under flow < LLM "}},
    {&LangTexts::TxtAuthorized, {u"санкциониров.", u"санкціонов.", u"authorized"}},
    {&LangTexts::TxtFull, {u"Полн.", u"Повн.", u"Whole."}},
    {&LangTexts::TxtAccFree, {u"Безав.", u"Безав.", u"Acc-free"}},
    {&LangTexts::TxtCoeff, {u"Коэфф. ", u"Коеф. ", u"Koeff. "}},
    {&LangTexts::TxtNoData, {u"ДАННЫХ НЕТ", u"НЕМА ДАНИХ", u"NO DATA"}},
    {&LangTexts::TxtListsOff,
     {u"ВЫВОД СООБЩЕНИЙ ОТМЕНЕН", u"ВIДОБРАЖЕННЯ ПОВIДОМЛЕНЬ СКАСОВАНЕ", u"MESSAGE PUTTING CANCELLED"}},
    {&LangTexts::TxtDate, {u"Дата", u"Дата", u"Date"}},
    {&LangTexts::TxtTimeCol, {u"Время", u"Час", u"Time"}},
    {&LangTexts::TxtFor, {u" за ", u"за", u"for"}},
    {&LangTexts::TxtFrom, {u" с ", u" з ", u" from "}},
    {&LangTexts::TxtTo, {u" по ", u" по ", u" to "}},
    {&LangTexts::TxtYear, {u"год", u"рік", u"year"}},
    {&LangTexts::TxtWorkCond, {u"(р.у.)", u"(р.у.)", u"(w.c.)"}},
    {&LangTexts::TxtStdCond, {u"(с.у.)", u"(с.у.)", u"(s.c.)"}},
    {&LangTexts::TxtKgM3, {u"кг/м3", u"кг/м3", u"kg/m3"}},
    {&LangTexts::TxtNorm, {u"Норма", u"Норма", u"Norm"}},
    {&LangTexts::TxtStatus, {u"Статус", u"Статус", u"Status"}},
    {&LangTexts::TxtHexane, {u"Гексан", u"Гексан", u"Hexan"}},
    {&LangTexts::TxtAlarmMark, {u"Ав", u"Ав", u"Al"}},
    {&LangTexts::TxtIntervMark, {u"Вм", u"Вт", u"In"}},
    {&LangTexts::TxtOperator, {u"Оператор", u"Оператор", u"Operator"}},
    {&LangTexts::TxtSummaryQuestion,
     {u"Суммарный отчет по вычислителю?", u"Пiдсумковий звiт по обчислювачю?", u"Aggrigate report of calculator?"}},
    {&LangTexts::TxtPrintQuestion,
     {u"Вывести отчет на принтер?", u"Друкувати звiт на принтерi?", u"Print the report?"}},
    {&LangTexts::TxtHeatMJ, {u"Мдж/м3", u"Мдж/м3", u"Mj/m3"}},
    {&LangTexts::TxtHeatKcal, {u"ккал/м3", u"ккал/м3", u"kcal/m3"}},
};

// The specific heat of combustion: prefix + TxtHeatComb + suffix, without blanks.
constexpr ThreeLanguageText kHeatHigherPrefix{u"Уд.", u"Пит.", u"Specif."};
// Follows TxtHeatComb directly, so a blank wanted between the two would have to stand at the start
// of these texts. In Ukrainian the parts "Пит.", "тепл. сгор." and "вища" join to "Пит.тепл.
// сгор.вища"; the one blank in the result comes from inside TxtHeatComb.
constexpr ThreeLanguageText kHeatHigherSuffix{u"высшая", u"вища", u"high"};
// Opens the caption for the lower heat, as kHeatHigherPrefix does for the higher one. The middle
// part is shared: both captions take it from the TxtHeatComb row of kSingleTexts, so an edit of
// that row changes three texts at once, the word itself and the two captions.
constexpr ThreeLanguageText kHeatLowerPrefix{u"Уд.", u"Уд.", u"Specif."};
// The Russian caption becomes "Уд." + "тепл. сгор." + "ниж." = "Уд.тепл. сгор.ниж.". Only this
// last part tells the lower heat from the higher one in Russian and English, where the prefixes
// are the same, so it must not be left empty.
constexpr ThreeLanguageText kHeatLowerSuffix{u"ниж.", u"ниж.", u"low"};

// The position of a row is its model number, as the numbers at the right show: row 8 is "ДУ-6Г"
// and row 12 the "КЛ-5" corrector. Add a model at the end and raise the array size; a row put in
// the middle would rename the models after it. The names are not interchangeable with the three
// single model names in kSingleTexts: row 2 is "Mirelda-ЛК-Д-4" here and "Mirelda - ЛК -Д -4"
// there. The English column keeps Cyrillic letters in the model suffixes, so a search typed in
// Latin letters does not find them.
constexpr std::array<ThreeLanguageText, 16> kModelNames{{
    {u"Mirelda", u"Mirelda", u"MIRELDA"},                                                   // 0
    {u"Mirelda-ЛК (плата 2)", u"Mirelda-ЛК (плата 2)", u"MIRELDA-ЛК (plate 2)"},            // 1
    {u"Mirelda-ЛК-Д-4", u"Mirelda-ЛК-Д-4", u"MIRELDA-ЛК-Д-4"},                              // 2
    {u"Mirelda-ЛК (приграничный)", u"Mirelda-ЛК (прикордонний)", u"MIRELDA-ЛК (boundary)"}, // 3
    {u"Mirelda-ЛК (с ОНТ)", u"Mirelda-ЛК (з ОНТ)", u"MIRELDA-ЛК (with APT)"},               // 4
    {u"Mirelda-ЛК-СН-8", u"Mirelda-ЛК-СН-8", u"MIRELDA-ЛК-СН-8"},                           // 5
    {u"Mirelda-ЛК (Е)", u"Mirelda-ЛК (Е)", u"MIRELDA-ЛК (Е)"},                              // 6
    {u"Mirelda-ЛК (Е с ОНТ)", u"Mirelda-ЛК (Е з ОНТ)", u"MIRELDA-ЛК (Е with APT)"},         // 7
    {u"ДУ-6Г", u"ДУ-6Г", u"ДУ-6Г"},                                                         // 8
    {u"Mirelda-ЛК-СН-2", u"Mirelda-ЛК-СН-2", u"MIRELDA-ЛК-СН-2"},                           // 9
    {u"Mirelda-ЛК-4-2", u"Mirelda-ЛК-4-2", u"MIRELDA-ЛК-4-2"},                              // 10
    {u"ДУ-6Г (одноплатный)", u"ДУ-6Г (одноплатний)", u"ДУ-6Г (oneplate)"},                  // 11
    {u"Корректор КЛ-5", u"Коректор КЛ-5", u"Corrector КЛ-5"},                               // 12
    {u"Корректор КЛ-6", u"Коректор КЛ-6", u"Corrector КЛ-6"},                               // 13
    {u"Корректор КЛ-6м", u"Коректор КЛ-6м", u"Corrector КЛ-6м"},                            // 14
    {u"Mirelda-ЛК-СН-3", u"Mirelda-ЛК-СН-3", u"MIRELDA-ЛК-СН-3"},                           // 15
}};

// Rows run from January at 0 to December at 11, so a calendar month from 1 to 12 needs 1
// subtracted: month 3 is row 2, " март". Each text begins with a blank, which lets it be appended
// straight to a preceding word; trimming the blanks here would run the words together wherever the
// reader relies on them.
constexpr std::array<ThreeLanguageText, 12> kMonthNames{{
    {u" январь", u" сiчень", u" january"},
    {u" февраль", u" лютий", u" february"},
    {u" март", u" березень", u" march"},
    {u" апрель", u" квiтень", u" april"},
    {u" май", u" травень", u" may"},
    {u" июнь", u" червень", u" june"},
    {u" июль", u" липень", u" july"},
    {u" август", u" серпень", u" august"},
    {u" сентябрь", u" вересень", u" septembe"},
    {u" октябрь", u" жовтень", u" october"},
    {u" ноябрь", u" листопад", u" november"},
    {u" декабрь", u" грудень", u" december"},
}};

// Same row order as kMonthNames, with month 1 at row 0, but in the form that follows a day number:
// "5" with row 4 gives "5 мая" once a blank is put between. The Russian and Ukrainian texts have
// no leading blank, unlike those of kMonthNames, so swapping one table for the other also changes
// the spacing. The English texts carry the word "of" themselves, and a caller must not add it
// again.
constexpr std::array<ThreeLanguageText, 12> kMonthNamesGenitive{{
    {u"января", u"сiчня", u"of january"},
    {u"февраля", u"лютого", u"of february"},
    {u"марта", u"березня", u"of march"},
    {u"апреля", u"квiтня", u"of april"},
    {u"мая", u"травня", u"of may"},
    {u"июня", u"червня", u"of june"},
    {u"июля", u"липня", u" of july"},
    {u"августа", u"серпня", u" of august"},
    {u"сентября", u"вересня", u" of september"},
    {u"октября", u"жовтня", u" of october"},
    {u"ноября", u"листопада", u" of november"},
    {u"декабря", u"грудня", u" of december"},
}};

// The Ukrainian and English texts of the bits that no older table of the viewer
// gave were written for this one, after the pattern of the others.
constexpr std::array<ThreeLanguageText, 64> kAlarmSitTexts{{
    {u"Нет питания", u"Живлення відсутнє", u"No power supplies"},                             // 0
    {u"Неисправно измерение (АЦП)", u"Несправно вимірюв. (АЦП)", u"Measur.isn't serv.(ADC)"}, // 1
    {u"Нет связи с датчиком dP", u"Відсутн. зв'язок з датч.dP", u"No connect.tr. DP"},        // 2
    {u"Нештатная единица dP", u"Нештатна одиниця dP", u"Not on reg.unit DP"}, // 3: Ukrainian and English authored
    {u"Значение dP NAN", u"Значення dP NAN", u"DP value is NAN"},             // 4: Ukrainian and English authored
    {u"dР > dPмаксв", u"dР > dPмаксв", u"dP > dPmaxp"},                       // 5
    {u"dР < dPминв", u"dР < dPминв", u"dP < dPminp"}, // 6: English authored, Ukrainian as in Russian
    {u"Нет связи с датчиком P", u"Відсутн. зв'язок з датч.P", u"No connect.tr. P"}, // 7: Ukrainian and English authored
    {u"Нештатная единица P", u"Нештатна одиниця P", u"Not on reg.unit P"},          // 8: Ukrainian and English authored
    {u"Значение P NAN", u"Значення P NAN", u"P value is NAN"},                      // 9: Ukrainian and English authored
    {u"Р > Pмаксв", u"Р > Pмаксв", u"P > Pmaxp"}, // 10: English authored, Ukrainian as in Russian
    {u"Р < Pминв", u"Р < Pминв", u"P < Pminp"},   // 11: English authored, Ukrainian as in Russian
    {u"Нет связи с датчиком T", u"Відсутн. зв'язок з датч.T",
     u"No connect.tr. T"},                                                 // 12: Ukrainian and English authored
    {u"Нештатная единица T", u"Нештатна одиниця T", u"Not on reg.unit T"}, // 13: Ukrainian and English authored
    {u"Значение T NAN", u"Значення T NAN", u"T value is NAN"},             // 14: Ukrainian and English authored
    {u"T > Tмаксв", u"T > Tмаксв", u"T > Tmaxp"}, // 15: English authored, Ukrainian as in Russian
    {u"T < Tминв", u"T < Tминв", u"T < Tminp"},   // 16: English authored, Ukrainian as in Russian
    {u"Нет связи с датчиком De", u"Відсутн. зв'язок з датч.De",
     u"No connect.tr. De"},                                                   // 17: Ukrainian and English authored
    {u"Нештатная единица De", u"Нештатна одиниця De", u"Not on reg.unit De"}, // 18: Ukrainian and English authored
    {u"Значение De NAN", u"Значення De NAN", u"De value is NAN"},             // 19: Ukrainian and English authored
    {u"De > Deмаксв", u"De > Deмаксв", u"De > Demaxp"}, // 20: English authored, Ukrainian as in Russian
    {u"De < Deминв", u"De < Deминв", u"De < Deminp"},   // 21: English authored, Ukrainian as in Russian
    {u"Нет связи с датчиком Pe", u"Відсутн. зв'язок з датч.Pe",
     u"No connect.tr. Pe"}, // 22: Ukrainian and English authored
    {u"Нештат. единица Pe(резерв)", u"Нештат. одиниця Pe(резерв)",
     u"Not on reg.unit Pe(res.)"}, // 23: Ukrainian and English authored
    {u"Значение Pe NAN (резерв)", u"Значення Pe NAN (резерв)",
     u"Pe value is NAN (res.)"},                        // 24: Ukrainian and English authored
    {u"Pe > Peмаксв", u"Pe > Peмаксв", u"Pe > Pemaxp"}, // 25: English authored, Ukrainian as in Russian
    {u"Pe < Peминв", u"Pe < Peминв", u"Pe < Peminp"},   // 26: English authored, Ukrainian as in Russian
    {u"dР > dPmax", u"dР > dPmax", u"dP > dPmax"},      // 27: English authored, Ukrainian as in Russian
    {u"dPотс < dР < dPmin", u"dPотс < dР < dPmin", u"dPcut < dP < dPmin"}, // 28
    {u"dP <= dРотс", u"dP <= dРотс", u"dP <= dPcut"},                      // 29
    {u"Р > Pmax", u"Р > Pmax", u"P > Pmax"},       // 30: English authored, Ukrainian as in Russian
    {u"Р < Pmin", u"Р < Pmin", u"P < Pmin"},       // 31: English authored, Ukrainian as in Russian
    {u"T > Tmax", u"T > Tmax", u"T > Tmax"},       // 32: English authored, Ukrainian as in Russian
    {u"T < Tmin", u"T < Tmin", u"T < Tmin"},       // 33: English authored, Ukrainian as in Russian
    {u"De > Demax", u"De > Demax", u"De > Demax"}, // 34: English authored, Ukrainian as in Russian
    {u"De < Demin", u"De < Demin", u"De < Demin"}, // 35: English authored, Ukrainian as in Russian
    {u"Pe > Pemax", u"Pe > Pemax", u"Pe > Pemax"}, // 36: English authored, Ukrainian as in Russian
    {u"Pe < Pemin", u"Pe < Pemin", u"Pe < Pemin"}, // 37: English authored, Ukrainian as in Russian
    {u"Дел.на 0 или знач.расх.NAN", u"Діл. на 0 або знач.витр.NAN", u"Div.by 0,Flow=NAN"}, // 38
    {u"Kсж <= 0", u"Kст <= 0", u"Kco <= 0"},                           // 39: Ukrainian and English authored
    {u"dP/P > dP/Pmaxмви", u"dP/P > dP/Pmaxмви", u"dP/P > dP/PmaxMM"}, // 40: English authored, Ukrainian as in Russian
    {u"Re > Re_maxмви", u"Re > Re_maxмви", u"Re > Re_maxMM"},          // 41: English authored, Ukrainian as in Russian
    {u"Re < Re_minмви", u"Re < Re_minмви", u"Re < Re_minMM"},          // 42: English authored, Ukrainian as in Russian
    {u"Нарушены условия расчета", u"Порушені умови розрахунку",
     u"Calc.conditions broken"},                                 // 43: Ukrainian and English authored
    {u"Pабс > Pmaxмви", u"Pабс > Pmaxмви", u"Pabs > PmaxMM"},    // 44: English authored, Ukrainian as in Russian
    {u"Pабс < Pminмви", u"Pабс < Pminмви", u"Pabs < PminMM"},    // 45: English authored, Ukrainian as in Russian
    {u"T > Tmaxмви", u"T > Tmaxмви", u"T > TmaxMM"},             // 46: English authored, Ukrainian as in Russian
    {u"T < Tminмви", u"T < Tminмви", u"T < TminMM"},             // 47: English authored, Ukrainian as in Russian
    {u"Hcv > Hcvmaxмви", u"Hcv > Hcvmaxмви", u"Hcv > HcvmaxMM"}, // 48: English authored, Ukrainian as in Russian
    {u"Hcv < Hcvminмви", u"Hcv < Hcvminмви", u"Hcv < HcvminMM"}, // 49: English authored, Ukrainian as in Russian
    {u"Vi <= Viminмви", u"Vi <= Viminмви", u"Vi <= ViminMM"},    // 50: English authored, Ukrainian as in Russian
    {u"dР на несанкц. конст.", u"dР на несанкц. конст.", u"dР by unauth.const"}, // 51
    {u"Р на несанкц. конст.", u"Р на несанкц. конст.",
     u"P by unauth.const"}, // 52: English authored, Ukrainian as in Russian
    {u"T на несанкц. конст.", u"T на несанкц. конст.",
     u"T by unauth.const"}, // 53: English authored, Ukrainian as in Russian
    {u"De на несанкц. конст.", u"De на несанкц. конст.",
     u"De by unauth.const"},                                         // 54: English authored, Ukrainian as in Russian
    {u"Ризб > 0.005 МПа", u"Різб > 0.005 МПа", u"Pgauge>0.005 MPa"}, // 55
    {u"Qv > 65 м3/ч", u"Qv > 65 м3/ч", u"Qv > 65 m3/h"},             // 56
    {u"Неисправно измерен. (HART)", u"Несправно вимірювання(HART)", u"Measur.not serv(HART)"}, // 57
    {u"dР на константе", u"dР на константi", u"dР by const"},                                  // 58
    {u"Р на константе", u"Р на константi", u"P by const"},                        // 59: Ukrainian and English authored
    {u"T на константе", u"T на константi", u"T by const"},                        // 60: Ukrainian and English authored
    {u"De на константе", u"De на константi", u"De by const"},                     // 61: Ukrainian and English authored
    {u"Нет связи с УЗС", u"Вiдсутний зв\"язок з УЗС", u"No connection with UZS"}, // 62
    {u"Qv на несанкц. конст.", u"Qv на несанкц. конст.", u"Qv by unaut.const"},   // 63: bit 51 of a counter run
}};

// Short messages by measured quantity, in the order dP, P, T, De, with a general measurement fault
// in row 4. The first four follow the order in which kAlarmSitTexts treats the same quantities:
// its rows 2 to 6 concern dP, 7 to 11 P, 12 to 16 T and 17 to 21 De. Pe, which has rows 22 to 26
// there, has no group text of its own here, so the row number of a group cannot be extended to it
// by counting on: row 4 already means something else.
constexpr std::array<ThreeLanguageText, 5> kAlarmGroupTexts{{
    {u"Не получено значение DP", u"Не отримане значення DP", u"DP is not received"},
    {u"Не получено значение P", u"Не отримане значення P", u"P is not received"},
    {u"Не получено значение T", u"Не отримане значення T", u"T is not received"},
    {u"Не получено значение De", u"Не отримане значення De", u"De is not received"},
    {u"Неисправно измерение", u"Несправно вимірювання", u"Measure not served"},
}};

// Rows 0 to 10 name the gas components, from methane through the hydrocarbons to hexane and
// heavier, then carbon dioxide and nitrogen with oxygen; rows 11 to 16 name calculated properties.
// In Russian and Ukrainian rows 0 to 9 stand in the genitive, as in "метана", so they read as the
// end of a phrase and not as a heading. The properties are not grouped by kind: the lower heat of
// combustion is row 11, the higher Wobbe number row 12 and the higher heat row 14. Take care with
// the row number when picking one of them.
constexpr std::array<ThreeLanguageText, 17> kGasPassportTexts{{
    {u"метана (CH4)", u"метану (CH4)", u"methane (CH4)"},
    {u"этана (C2H6)", u"єтану (C2H6)", u"ethane (C2H6)"},
    {u"пропана (C3H8)", u"пропану (C3H8)", u"propan (C3H8)"},
    {u"i-бутана (i-C4H10)", u"i-бутану (i-C4H10)", u"i-butane (i-C4H10)"},
    {u"n-бутана (n-C4H10)", u"n-бутану (n-C4H10)", u"n-butane (n-C4H10)"},
    {u"нео- пентана (neo-C5H12)", u"нео- пентану (neo-C5H12)", u"new- pentane (neo-C5H12)"},
    {u"i-пентана (i-C5H12)", u"i-пентану (i-C5H12)", u"i-pentane (i-C5H12)"},
    {u"n-пентана (n-C5H12)", u"n-пентану (n-C5H12)", u"n-pentane (n-C5H12)"},
    {u"гексана и более тяжёлых составляющих", u"гексану та більш важких складових",
     u"hexane and more heavy components"},
    {u"диоксида углерода (CO2)", u"діоксида вуглецю (CO2)", u"dioxide of carbon (CO2)"},
    {u"азот+кислород (N2 + O2)", u"азот+кисень (N2 + O2)", u"nitrogen+oxygen (N2 + O2)"},
    {u"Теплота сгорания низшая при 20°С и 101,325 кПа", u"Теплота згоряння нижча при 20°С та 101,325 кПа",
     u"Heat of combustion lower under 20°С and 101,325 kPa"},
    {u"Число Воббе высшее при 20°С и 101,325 кПа", u"Число Воббе вище при 20°С та 101,325 кПа",
     u"Number of Vobbe higher under 20°С and 101,325 kPa"},
    {u"Абсолютная плотность при 20°С", u"Абсолютна густина при 20°С", u"Absolute density under 20°С"},
    {u"Удельная Тсг высшая <реального газа>", u"Питома Тсг вища <реального газу>",
     u"Specific heat of combustion higher <real gas>"},
    {u"Фактор сжимаемости", u"Фактор стискування", u"Factor of compressability"},
    {u"Относительная плотность <реального газа>", u"Вiдносна густина <реального газу>", u"RElative density <real gas>"},
}};

// Number words for one, two and three pipes, so the row is the count minus 1: two pipes take row
// 1, "двум". There is no row for zero or for more than three, and a reader has to check the count
// before it subtracts. The Russian words are already inflected to fit inside a sentence and do not
// serve as plain numerals.
constexpr std::array<ThreeLanguageText, 3> kPipeCountWords{{
    {u"одной", u"однiй", u"one"},
    {u"двум", u"двух", u"two"},
    {u"трем", u"трьох", u"three"},
}};

// Row 0 captions the total duration of alarm situations, row 1 the time spent on unauthorised
// constants. Each text ends with a blank in all three languages, so a duration can be appended
// without a separator; an editor that strips blanks inside the quotes would join caption and
// value.
constexpr std::array<ThreeLanguageText, 2> kAlarmSumCaptions{{
    {u"Общая длительность аварийных ситуаций ", u"Загальна тривалість аварійних сітуацій ",
     u"Common duration of alarm situations "},
    {u"Длительность постановки на несанкциониров. константы ", u"Тривалість постановки на несанкціонов. константи ",
     u"Unauthor.const. presence duration "},
}};

} // namespace

// Asks the platform for the country code at each call and keeps nothing, so the answer follows
// whatever the platform reports at that moment. The choice of language for a code is made in
// languageOf alone. InitLanguageTexts does not call this function: the caller passes the result
// on, or passes another language instead.
UiLanguage startLanguage() { return languageOf(format::countryCode()); }

// Fills a fresh object at each call and returns it by value, without touching texts returned
// earlier. A change of language at run time therefore takes a new call and the replacement of the
// old object; strings already copied from that one stay in the former language. The steps run from
// the plain words to the texts composed from them, then the positional tables, then the two
// helpers that receive the object as a whole.
LangTexts InitLanguageTexts(UiLanguage language)
{
    // A member without a row in the tables, and not set by the helpers below, keeps what its
    // default construction gives it. The compiler does not report such a gap, so a new text member
    // needs its row in kSingleTexts or a fill of its own here.
    LangTexts texts;
    // Stored before the helpers at the end are called: they receive only the object and no
    // language argument, so by then the object itself must carry the choice. It also lets a later
    // user of the texts see which language they are in.
    texts.Language = language;
    // Has to come before the two heat captions, which read TxtHeatComb from the object. Called
    // later, it would leave them with an empty middle: "Specif.high" in place of "Specif.heat
    // combusthigh". Each row names its target by member pointer, so rows may be regrouped in the
    // table without any effect on which member gets which text.
    fillMembers(texts, kSingleTexts, language);
    // The middle part is read from the object and is already in the chosen language; only the
    // prefix and suffix still need the language to pick a column. All three must come from the
    // same language, which is why the same argument is used throughout.
    texts.TxtHeatHigher =
        inLanguage(kHeatHigherPrefix, language) + texts.TxtHeatComb + inLanguage(kHeatHigherSuffix, language);
    // Built in the same way from the lower pair, and equally dependent on the fill of the single
    // texts. In English it reads "Specif.heat combustlow".
    texts.TxtHeatLower =
        inLanguage(kHeatLowerPrefix, language) + texts.TxtHeatComb + inLanguage(kHeatLowerSuffix, language);
    // From here on the tables are copied by position, with no member pointer or key to catch a
    // shifted row. The source table and the array in LangTexts have to agree in both length and
    // order, so a change of size in one calls for the same change in the other.
    fillTexts(texts.TxtModelNames, kModelNames, language);
    // The leading blanks are part of the texts and go into the object with them, so a reader that
    // uses a month name alone, for instance as a heading, has to trim it.
    fillTexts(texts.MonthNames, kMonthNames, language);
    fillTexts(texts.MonthNamesGenitive, kMonthNamesGenitive, language);
    // Row numbers carry over as they are, without regard to the kind of run. Row 63, the Qv text,
    // is noted in the table as bit 51 of a counter run, while row 51 holds the text for dP on an
    // unauthorised constant. Whoever turns a bit into a text must make that distinction before
    // indexing; nothing here does it.
    fillTexts(texts.AlarmSitTexts, kAlarmSitTexts, language);
    // A separate array with its own numbering: group 1 is "P is not received", whereas row 1 of
    // AlarmSitTexts is the ADC fault. An index for one must not be used on the other.
    fillTexts(texts.AlarmGroupTexts, kAlarmGroupTexts, language);
    fillTexts(texts.GasPassportTexts, kGasPassportTexts, language);
    // The shift by one stays with the reader: the array in the object starts with the word for one
    // pipe, just as the table does.
    fillTexts(texts.TxtPipeCountWords, kPipeCountWords, language);
    fillTexts(texts.TxtAlarmSumCaptions, kAlarmSumCaptions, language);
    // Given the object after the language and the tables above are in place, so it can count on
    // both. The event texts are kept apart from this table set, and a change to their wording does
    // not belong in kSingleTexts.
    InitEventDecoderTexts(texts);
    // Called on the same object and under the same condition, with the language already stored.
    // Without this call and the one before it the object would be returned with only the texts of
    // the tables above.
    InitChromatographTexts(texts);
    // The local object is built in place or moved out, so the many strings are not copied one by
    // one, and the caller becomes the sole owner of the set.
    return texts;
}

} // namespace qm::viewer
