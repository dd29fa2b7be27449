#pragma once

#include <array>

class QComboBox;

// The list of accumulation periods of the system-parameter editors.
namespace qm::scanner {

// Minutes.
inline constexpr std::array<int, 12> AccumulationPeriodTable = {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};

// All twelve periods, or the first eleven (1..30) for computers that keep no
// 60-minute period.
void FillPeriodList(QComboBox *list);
void FillPeriodListShort(QComboBox *list);

// Selects the entry equal to `period`. A period the list does not hold (a device
// may report one) gets an entry of its own and is selected as it is, so that it
// goes back to the device unchanged unless the operator picks another.
void SelectPeriod(QComboBox *list, int period);
// The period of the selected entry.
int GetSelectedPeriod(const QComboBox *list);

} // namespace qm::scanner
