#pragma once

// The complex's texts of the security archive, as data: the scanner's security
// list decodes with them (scanner/views/securityview.h), and they are kept here
// unchanged for every other reader of security records. Texts are UTF-8.
namespace qm::security {

inline constexpr const char *kSecurityEvents[] = {
    "[000] Начало доступа к Вычислителю",
    "[001] Конец доступа к Вычислителю",
    "[002] Начало попытки доступа к Вычислителю незарегистрированным пользователем",
    "[003] Конец попытки доступа к Вычислителю незарегистрированным пользователем",
    "[004] Доступ к цифровому преобразователю",
    "[005] Изменение конфигурации цифрового преобразователя",
    "[006] Открыта крышка корпуса Вычислителя",
    "[007] Закрыта крышка корпуса Вычислителя",
    "[008] Попытка изменить параметры с недостаточным уровнем доступа",
};
inline constexpr const char *kSecurityEventCodeOnly = "[%.3d]";

// The measuring channels and devices of additional code 1; past the table, empty.
inline constexpr const char *kSecurityExtraCodeTable[] = {
    "Д",    "Т",     "ПД",    "ПДН",     "ПДВ",     "ПЕ",  "ТС",        "Пл",  "ПЕ,ТС", "ПД",   "Д",    "Д,ПД",
    "Т",    "Т,ПД",  "Д,Т",   "Д,Т,ПД",  "",        "Д",   "Т",         "Д,Т", "ПД",    "Д,ПД", "Т,ПД", "Д,Т,ПД",
    "ПДВ",  "Д,ПДВ", "Т,ПДВ", "Д,Т,ПДВ", "ПДВ,ПДН", "",    "",          "",    "ПЕ,ТС", "КВВ",  "АЦП",  "HART-ЦП",
    "ЗдМР", "ЗдД",   "ЗдП",   "Расх",    "Сч",      "ПРТ", "Расх,Т,Пл", "УрО", "Нсв",   "",     "",     "",
    "",     "",      "",      "",        "",        "",    "",          "",
};

} // namespace qm::security
