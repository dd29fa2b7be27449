#pragma once

#include "common/config/ombrel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The gas compositions [stuff<N>] of ombrel.ini as the composition editor keeps
// them: a list in the order of its entries' texts, written back numbered 1..n.
namespace qm::confeditor {

// Control ids of the composition dialog.
namespace gas {
inline constexpr int Pressure = 1040;
inline constexpr int Density = 1041;
inline constexpr int CO2 = 1042;
inline constexpr int N2 = 1043;
inline constexpr int Name = 1044;
inline constexpr int Gas = 1063;
inline constexpr int Condensate = 1064;
} // namespace gas

inline constexpr int kMaxGasCompositions = 255;
// The name and every value are kept to this many characters.
inline constexpr int kGasTextChars = 31;

struct GasComposition {
    int number = 0;  // the section it was read from; 0 when added since the list was read
    bool gas = true; // false: a condensate, which has no CO2 and N2
    QString name;
    QString pressure; // mm Hg, as typed
    QString density;  // kg/m3, as typed
    QString co2;      // %, as typed
    QString n2;       // %, as typed

    // "Юг  (газ)", "Конденсат Уренгой  (конденсат)"
    QString entryText() const;
    bool operator==(const GasComposition &) const = default;
};

// An entry of the composition dialog that cannot be stored: the field to focus and
// the message box to show.
struct CompositionRefusal {
    int control = 0;
    QString text;
    QString caption;
    bool operator==(const CompositionRefusal &) const = default;
};

// The first refused field, in the dialog's order: name, pressure, density, CO2, N2
// (the last two for gas only).
std::optional<CompositionRefusal> checkGasComposition(const GasComposition &composition);

// The compositions in list order, and what each one held when it was read, so that
// a save keeps the values the engineer did not change.
class GasCompositionList {
  public:
    GasCompositionList() = default;
    // The compositions as read from the file, numbered by their sections.
    explicit GasCompositionList(const QList<GasComposition> &read);

    const QList<GasComposition> &entries() const { return entries_; }
    bool isFull() const { return entries_.size() >= kMaxGasCompositions; }

    // Each returns the row that the composition took in the sorted list.
    int add(const GasComposition &composition);
    int replace(int row, const GasComposition &composition);
    // The row to select afterwards: the entry that took its place, else the one
    // before it; -1 when the list is empty.
    int remove(int row);

    // The composition of section `number` as read; nullptr for one added since.
    const GasComposition *asRead(int number) const;

  private:
    QList<GasComposition> entries_;
    QHash<int, GasComposition> read_;
};

// Lists every [stuff1]..[stuff255] with a name.
GasCompositionList loadGasCompositions(const ombrel::Ombrel &ini);

// Rewrites the compositions as [stuff1]..[stuff<n>] in list order, and every flow
// computer's stuff1..stuff3 to the new number of its composition (0 when it was
// deleted or never existed). One lock: values the engineer did not change, and
// `tsg`, are taken from the composition's old section as it is at that moment, so
// that what the scanner wrote while the dialog was open is kept.
bool saveGasCompositions(const ombrel::Ombrel &ini, const GasCompositionList &list);

} // namespace qm::confeditor
