#pragma once

#include "common/config/ombrel.h"
#include "scanner/channel/clock.h"
#include "scanner/frames/frames.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The cycle-request dialog (dialog 156): the fields of a cycle read by index, and
// whether it reads the last records or an interval. One window for all channels;
// "Принять" keeps the choices in [windows], where the requests read them.
namespace qm::scanner::app {

class CycleRequestDialog : public QDialog {
    Q_OBJECT
public:
    // `shownComputer` gives the computer number of the main dialog, whose hourly
    // archive begin bounds the interval.
    CycleRequestDialog(const ombrel::Ombrel &ini, LocalClock clock, std::function<qint64()> shownComputer);

    // What a request started now takes from the dialog.
    CycleRequestChoices choices() const;

    void accept() override;
    void savePosition(ombrel::Batch &batch) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape does nothing here, as in the dialogs of the original.
    void reject() override {}

private:
    struct DateEdits {
        QLineEdit *day;
        QLineEdit *month;
        QLineEdit *year;
        QLineEdit *hour;
    };

    void build();
    void load();
    void showIntervalControls();
    QDateTime editedTime(const DateEdits &edits) const;
    void setEdits(const DateEdits &edits, const QDateTime &time);
    QDateTime archiveBegin(const QDateTime &fallback) const;

    ombrel::Ombrel m_ini;
    LocalClock m_clock;
    std::function<qint64()> m_shownComputer;
    QCheckBox *m_fields[4] = {};
    QRadioButton *m_lastRecords = nullptr;
    QRadioButton *m_byInterval = nullptr;
    QLineEdit *m_count = nullptr;
    DateEdits m_begin{};
    DateEdits m_end{};
};

} // namespace qm::scanner::app
