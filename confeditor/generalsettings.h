#pragma once

#include "common/config/ombrel.h"
#include "confeditor/fields.h"

#include <QString>

// The general settings dialog's [groups] keys, as the dialog shows them.
namespace qm::confeditor {

// Control ids of the dialog's fields.
namespace general {
inline constexpr int Watch = 1061;
inline constexpr int OnePageToDB = 1062;
inline constexpr int RetryManual = 1063;
inline constexpr int RetryAuto = 1064;
inline constexpr int Port = 1166;
inline constexpr int Gq417 = 1153;
inline constexpr int DeltaCO2 = 1085;
inline constexpr int DeltaN2 = 1086;
inline constexpr int DeltaGrav = 1087;
inline constexpr int Log = 1171;
inline constexpr int DelOpenPort = 1169;
inline constexpr int KorrTime = 1168;
inline constexpr int NoWrite = 1170;
} // namespace general

struct GeneralSettings {
    QString watchSeconds; // [groups] watch is kept in ms
    bool onePageToDB = true;
    QString retryManual;
    QString retryAuto;
    QString port;
    bool gq417 = false; // shows the three thresholds
    QString deltaCO2;
    QString deltaN2;
    QString deltaGrav;
    bool log = false;
    QString delOpenPort;
    QString korrTime;
    bool noWrite = true;
    bool showsMaintenance = false; // [groups] chng: the pause, correction and no-cancel fields
};

GeneralSettings loadGeneralSettings(const ombrel::Ombrel &ini);

// The first field whose entry is refused. Thresholds hidden with "GQ417" are not
// checked: the operator could neither see nor mend them.
Check checkGeneralSettings(const GeneralSettings &settings);

// Writes the keys in the dialog's order of saving, under one lock.
bool saveGeneralSettings(const ombrel::Ombrel &ini, const GeneralSettings &settings);

} // namespace qm::confeditor
