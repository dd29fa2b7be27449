#pragma once

#include "common/config/tarvenix.h"
#include "viewer/forms/passporttexts.h"

#include <QMarginsF>

// The daily and instant gas passport and certificate: what tells the two documents
// apart (rows, header lines, signatories, settings, page margins) and the captions
// their dialogs and prints share.
namespace qm::viewer::dailypassport {

using passport::ruUa;

enum class Document { Passport, Certificate };

struct Member {
    Document document;
    const char *dialogName;
    const char *printName;
    const char16_t *caption;
    // The first rows of RepHead shown and printed: 11 components, then properties.
    int rows;
    ThreeLanguageText dailyTitle;
    ThreeLanguageText instantTitle;
    // The signatory edits p1 .. p<signatories>, stored as preds1 .. preds<n>.
    int signatories;
    tarvenix::KeyFamily<QString> signatoryKeys;
    QMarginsF margins; // left, top, right, bottom, millimetres
};

inline constexpr int kComponentRows = 11;

inline const Member kPassport{
    Document::Passport,
    "TPaspD",
    "TQPasportD",
    u"Паспорт газа",
    14,
    ruUa(u"СУТОЧНЫЙ  ПАСПОРТ", u"ДОБОВИЙ  ПАСПОРТ"),
    ruUa(u"МГНОВЕННЫЙ ПАСПОРТ", u"МИТТЄВИЙ ПАСПОРТ"),
    6,
    tarvenix::pasportD::preds,
    {15, 10, 25, 10},
};

// The Ukrainian titles carry a Latin capital I, as stored.
inline const Member kCertificate{
    Document::Certificate,
    "TSertifD",
    "TQSertifD",
    u"Сертификат газа",
    17,
    ruUa(u"СУТОЧНЫЙ  СЕРТИФИКАТ", u"ДОБОВИЙ  СЕРТИФIКАТ"),
    ruUa(u"МГНОВЕННЫЙ СЕРТИФИКАТ", u"МИТТЄВИЙ СЕРТИФIКАТ"),
    2,
    tarvenix::sertifD::preds,
    {10, 10, 25, 10},
};

inline const Member &memberOf(Document document)
{
    return document == Document::Passport ? kPassport : kCertificate;
}

// The captions that follow the language, by the dialog's control names.
inline constexpr forms::Caption kDialogCaptions[] = {
    {"LabComposition", ruUa(u"1.Компонентный состав газа, определенный хроматографическим методом",
                            u"1.Компонентний склад газу, з'ясований хроматографiчним методом")},
    {"LabFrom", ruUa(u"с", u"з")},
    {"LabForYearWord", ruUa(u"года", u"року")},
    {"LabFromYearWord", ruUa(u"года", u"року")},
    {"LabTillYearWord", ruUa(u"года", u"року")},
    {"LabColName", ruUa(u"Наименование   показателя", u"Назва   показника")},
    {"LabColValue", ruUa(u"Значение", u"Значення")},
    // Russian in every language.
    {"LabProperties", ruUa(u"2. Физико-химические показатели газа", u"2. Физико-химические показатели газа")},
};

// The print's own captions in the language.
inline constexpr ThreeLanguageText kComponentNames = ruUa(u"Наименование компонентов", u"Назва компонентiв");
inline constexpr ThreeLanguageText kIndicatorNames = ruUa(u"Наименование показателей", u"Назва показникiв");
inline constexpr ThreeLanguageText kPrintedValue = ruUa(u"Значение", u"Значення");
inline constexpr ThreeLanguageText kPrintedSubtitle =
    ruUa(u"физико-химических показателей природного газа", u"фізико-хімічних показників природнього газу");

inline constexpr char16_t kSubtitle[] = u"физико-химических показателей природного газа";
inline constexpr char16_t kRepresentative[] = u"Представитель";

// The standards of the computation: by the controller's calculation setting.
inline constexpr char16_t kSuffixIso[] = u", расчитанные по ДСТУ ISO 6976:2009";
inline constexpr char16_t kStandardsIso[] = u" по ДСТУ ISO 6974:2007, МВУ 06-063:2011";
inline constexpr char16_t kStandardsGost[] = u"по ГОСТ 22667-82, ГОСТ 30319.1-96";

} // namespace qm::viewer::dailypassport
