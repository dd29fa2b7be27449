/*
 * Holds the wording, in three languages, for magnetic field, battery and reinitialisation events,
 * and loads it into the shared LangTexts. The tables are compile-time constants private to this
 * file, so the rest of the program gets them only through InitEventDecoderTexts. That function
 * passes each table to fillTexts together with the current language. A text is identified by its
 * row position alone, so the order of the rows is part of the data and must agree with the codes
 * the texts are looked up by.
 */
#include "viewer/core/eventtexts.h"

#include "viewer/core/texttables.h"

namespace qm::viewer {

namespace {

// Each row: Russian, Ukrainian, English; the comment gives the sub-type.
constexpr std::array<ThreeLanguageText, 3> kMagnetFieldTexts{{
    {u"низкого магн. поля", u"низького магн. поля", u"of low magnetic field"},   // 1
    {u"высокого магн. поля", u"високого магн. поля", u"of high magnetic field"}, // 2
    {u"ошибки HS55", u"помилки HS55", u"of HS55 error"},                         // 3
}};

// The sub-type equals the row index here, counted from 0, while the magnetic field table above
// starts at sub-type 1 in row 0. Rows 0 and 1 are for the battery and rows 2 and 3 for the reserve
// battery, each pair going from below normal to below critical. Unlike the other two tables, these
// rows are whole messages that can stand alone.
constexpr std::array<ThreeLanguageText, 5> kBatteryTexts{{
    {u"Батарея: напряж. ниже нормы", u"Батарея: напруга нижче норми", u"Battary: voltage lower then norm"}, // 0
    {u"Батарея: напряж. ниже крит. уровня", u"Батарея: напруга нижче крит. рiвня",
     u"Battary: voltage lower then critical level"}, // 1
    {u"Резервная батарея: напряж. ниже нормы", u"Резервна батарея: напруга нижче норми",
     u"Reserv battary: voltage lower then norm"}, // 2
    {u"Резервная батарея: напряж. ниже крит. уровня", u"Резервна батарея: напруга нижче крит. рiвня",
     u"Reserv battary: voltage lower then critical level"},               // 3
    {u"Питание от батареи", u"Живлення вiд батареi", u"Battery powered"}, // 4
}};

// The number behind each row is its index, 0 to 39, and nothing but the order ties them together.
// Taking out row 3, for example, would move the volume from the beginning of the day from 7 to 6
// and shift every later text as well, so a row that falls out of use has to keep its place. New
// rows go at the end, with the array size raised to match; a row beyond the declared size does not
// compile. The texts are sentence fragments in lower case, worded to follow other words, so a
// capital letter or a full stop would not fit.
constexpr std::array<ThreeLanguageText, 40> kReinitObjectTexts{{
    {u"базы диагностики", u"бази дiагностики", u"of diagnostics base"},                                             // 0
    {u"базы вмешательств", u"бази втручань", u"of interventions base"},                                             // 1
    {u"режима измерений", u"режиму вимiрювань", u"of measurements mode"},                                           // 2
    {u"общих признаков состояния ", u"загальних ознак стану ", u"of common condition attr. "},                      // 3
    {u"признаков состояния  по трубопроводам", u"ознак стану на т/п", u"of conditions attr. on pipe"},              // 4
    {u"объема (су) с начала наблюдений", u"об'єму с.у. з поч.роботи", u"volume(s.c.) from beg.supervis."},          // 5
    {u"объема (ру) с начала наблюдений", u"об'єму р.у. з поч.роботи", u"volume(w.c.) from beg.supervis."},          // 6
    {u"объема с начала суток", u"об'єму з початку доби", u"volume from day beginning"},                             // 7
    {u"объема с начала часа", u"об'єму з початку години", u"volume from the begin of hour"},                        // 8
    {u"объема с начала оперативного интервала", u"об'єму з поч.опер.iнтер.", u"volume from begin of oper.interv."}, // 9
    {u"объема за предыдущие сутки", u"об'єму за попередню добу", u"volume for  previous day"},                     // 10
    {u"объема за предыдущий час", u"об'єму за поперед.годину", u"volume for the last hour"},                       // 11
    {u"объема за предыдущий месяц", u"об'єму за поперед.мiсяць", u"volume for previous month"},                    // 12
    {u"даты и часа конфигуририрования", u"дати та години конфiгур.", u"dates and hour of config."},                // 13
    {u"суточных аварийных данных", u"добових аварiйних даних", u"of daily alarm data"},                            // 14
    {u"накопленных часовых данных", u"накопич. годинних даних", u"accumulated hour data"},                         // 15
    {u"накопленных суточных данных", u"накопич. добових даних", u"accumulated daily data"},                        // 16
    {u"накопленных месячных данных", u"накопич. мiсячних даних", u"accumulated month data"},                       // 17
    {u"признаков в часовых данных", u"ознак у годинних даних", u"attributes in the hour data"},                    // 18
    {u"признаков в суточных данных", u"ознак у добових даних", u"attributes in the daily data"},                   // 19
    {u"признаков в месячных данных", u"ознак у мiсячних даних", u"attributes in the monthly data"},                // 20
    {u"пароля на запись", u"паролю на запис", u"write password"},                                                  // 21
    {u"признаков обслуживания", u"ознак обслуговування", u"of service attributes"},                                // 22
    {u"накопленных оперативных данных", u"накопич.оперативних даних", u"accumulated operative data"},              // 23
    {u"признаков в оперативных данных", u"ознак у оператив. даних", u"attributes in operative data"},              // 24
    {u"резерв", u"сумар.довжини авар.стану", u"total duration of alarm condit."},                                  // 25
    {u"аварийных данных за прошедшие сутки", u"авар.дан. за минулу добу", u"of previous day alarm data"},          // 26
    {u"объема за предыдущие десять минут", u"об'єму за поперед. 10 хв", u"of previous 10 min. volume"},            // 27
    {u"накопленных десятиминутных данных", u"накопич.10-хвилин. даних", u"accumulated 10-min. data"},              // 28
    {u"признаков в десятиминутных данных", u"ознак у 10-хвилин. даних", u"attributes  in 10-min. data"},           // 29
    {u"теплоты сгорания за предыдущие сутки", u"тепл.зг.за поперед.добу", u"combustion heats for previous day"},   // 30
    {u"теплоты сгорания за предыдущий час", u"тепл.зг.за попер.годину", u"combustion heats for the last hour"},    // 31
    {u"теплоты сгорания с начала наблюдений", u"тепл.згор. з поч.роботи", u"combustion heats from beg.supervis."}, // 32
    {u"архива оперативных (минутных) данных", u"архiву оперативних даних", u"archive of operative (minute) data"}, // 33
    {u"архива цикловых данных", u"архiву цикловых даних", u"archive of cyckle data"},                              // 34
    {u"архива аварийных ситуаций", u"архiву аварiйных ситуацiй", u"archive of alarm situations"},                  // 35
    {u"параметров сбора данных на скважине", u"параметрiв сбору даних на свердловинi",
     u"parameters of data collection on the well"},                                              // 36
    {u"архива 1-минутных данных", u"архiву 1-хвилинних даних", u"archive of 1-minute data"},     // 37
    {u"архива 10-минутных данных", u"архiву 10-хвилинних даних", u"archive of 10-minutes data"}, // 38
    {u"архива 60-минутных данных", u"архiву 60-хвилинних даних", u"archive of 60-minutes data"}, // 39
}};

} // namespace

// texts.Language has to be set before the call, since it is read here to choose the column. After
// a change of language the function must be called again to fill the three families anew. It
// touches no other family of LangTexts itself.
void InitEventDecoderTexts(LangTexts &texts)
{
    // Row 0 of this table is sub-type 1, so a lookup by sub-type has to allow for the shift of
    // one: sub-type 3, the HS55 error, is in row 2.
    fillTexts(texts.MagnetFieldTexts, kMagnetFieldTexts, texts.Language);
    fillTexts(texts.BatteryTexts, kBatteryTexts, texts.Language);
    // No shift in this family: code 21, the write password, is row 21.
    fillTexts(texts.ReinitObjectTexts, kReinitObjectTexts, texts.Language);
}

} // namespace qm::viewer
