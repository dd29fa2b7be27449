#pragma once

#include "common/config/ombrel.h"

#include <QDialog>

// The request-list window (dialog 125): one list, shown and hidden by the main
// dialog's box "Окно запросов". It keeps its place in the cycle dialog's keys.
namespace qm::scanner::app {

class RequestListWindow : public QDialog {
    Q_OBJECT
public:
    explicit RequestListWindow(const ombrel::Ombrel &ini);

    void savePosition(ombrel::Batch &batch) const;

signals:
    // Closed by its own button: the main dialog's box is cleared.
    void closedByOperator();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape does nothing here, as in the dialogs of the original.
    void reject() override {}

private:
    ombrel::Ombrel m_ini;
};

} // namespace qm::scanner::app
