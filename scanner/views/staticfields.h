#pragma once

#include <QString>
#include <QStringView>

#include <array>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// Pieces that the static-parameter editors of every family share: the steel
// grades with their expansion coefficients, the lists that fill the coefficient
// fields from them, and the tapping-type choice.
namespace qm::scanner {

// Control ids of the static editors' fields, the same in every family.
namespace staticid {
enum : int {
    kRunName = 1001, kDensity, kCo2, kN2, kPipeDiameter, kOrificeDiameter, kAtmosphere, kCutoff,
    kOneSensorCorrection, kLowerCorrection, kUpperCorrection, kEdgeRadius, kInterval, kThreshold, kRoughness,
    kOrificeExpansion, kPipeExpansion, kHeat,
    kOrificeA0, kOrificeA1, kOrificeA2, kPipeA0, kPipeA1, kPipeA2,
    kMinDp, kMaxDp, kMinPressure, kMaxPressure,
    kCh4, kC2h6, kC3h8, kC4h10, kC5h12, kH2s,
    kOrificeGrades, kPipeGrades,
    kCorner, kFlange, kGauge, kAbsolute,
    kClock
};
} // namespace staticid

// A steel grade and its thermal expansion coefficients a0, a1, a2 in units of
// 10^-6, 10^-9 and 10^-12, as the texts the lists put into the fields.
struct SteelGrade {
    QStringView name, a0, a1, a2;
};
extern const std::array<SteelGrade, 25> SteelGradeTable;

// A list of the 25 grades (object name "id<N>"), none chosen; choosing one puts
// its three coefficient texts into `a0`, `a1`, `a2`.
QComboBox *makeSteelGradeList(int id, QLineEdit *a0, QLineEdit *a1, QLineEdit *a2);

// A caption with a power of ten, as "a0, 10" with "-6" raised.
QString exponentCaption(QStringView name, QStringView exponent);

// A new caption for the row of `edit` in the editor's form.
void setRowCaption(QFormLayout *form, QLineEdit *edit, const QString &caption);

// "Угловой" (id `cornerId`) or "Фланцевый" (`cornerId` + 1) in a group with its
// caption; flange is set by the device's byte 1, corner by any other.
class TappingChoice {
public:
    TappingChoice(const QString &caption, int cornerId, int deviceByte);
    QGroupBox *group() const { return m_group; }
    // The byte that goes back: 1 flange, 0 corner.
    int byte() const;

private:
    QGroupBox *m_group;
    QRadioButton *m_flange;
};

} // namespace qm::scanner
