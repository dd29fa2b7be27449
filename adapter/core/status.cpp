#include "adapter/core/status.h"

namespace qm::adapter {

void MainStatus::showKey(const QString &text)
{
    keyText_ = text;
    emit changed();
}

void MainStatus::showOutcome(bool failed)
{
    failed_ = failed;
    emit changed();
}

void MainStatus::showTitle(const QString &text)
{
    title_ = text;
    emit changed();
}

} // namespace qm::adapter
