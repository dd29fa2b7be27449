/*
 * Fills and reads the period combo boxes, keeping the minutes as item data so that selection works
 * on the number, not on the text or position.
 */
#include "scanner/views/periodlist.h"

#include <QComboBox>

namespace qm::scanner {

namespace {

void fillPeriods(QComboBox *list, std::size_t count)
{
    list->clear();
    for (std::size_t i = 0; i < count; ++i)
        list->addItem(QString::number(AccumulationPeriodTable[i]), AccumulationPeriodTable[i]);
}

} // namespace

void FillPeriodList(QComboBox *list) { fillPeriods(list, AccumulationPeriodTable.size()); }

void FillPeriodListShort(QComboBox *list) { fillPeriods(list, AccumulationPeriodTable.size() - 1); }

void SelectPeriod(QComboBox *list, int period)
{
    int entry = list->findData(period);
    if (entry < 0) {
        list->addItem(QString::number(period), period);
        entry = list->count() - 1;
    }
    list->setCurrentIndex(entry);
}

// Without a selected entry currentData() is invalid and the result is 0.
int GetSelectedPeriod(const QComboBox *list) { return list->currentData().toInt(); }

} // namespace qm::scanner
