#pragma once

#include <QObject>

class QSocketNotifier;

namespace qm::dispatcher::app {

// SIGINT and SIGTERM, as the desktop or a script ends the dispatcher, reach the
// event loop as received(), so that it ends as its close button ends it. One per
// program.
class EndSignals : public QObject {
    Q_OBJECT

  public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

  signals:
    void received();

  private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qm::dispatcher::app
