#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// dispatcherpilot: the poll dispatcher "Teskar" with a pilot at its controls, for
// scripts that poll as an operator does. It runs the dispatcher as brennick does
// and takes one command a line on standard input, carried out with mouse clicks on
// the dialog once the scanner's channel map has filled its pages:
//
//   manual COMPUTER RUN LETTER   on the manual page: the kind of LETTER, "Запись в БД"
//                                ticked, a double-click on the run of the computer
//   group NAME                   on the group page: a double-click on the group
//   auto                         "Автомат" ticked: the poll groups fire on their
//                                schedules from then on
//
// Each command is answered by one line on standard output, "done: ..." or
// "failed: ...". The end of the input changes nothing; the dispatcher ends as
// brennick does.
namespace qm::dispatcher::app {
class PollMainDialog;
}

namespace qm::dispatcherpilot {

class Pilot : public QObject {
    Q_OBJECT

  public:
    // Carries out commands once the dialog's pages are filled: at once when a
    // running scanner has sent its channel map already, else on the first map.
    explicit Pilot(dispatcher::app::PollMainDialog &dialog, QObject *parent = nullptr);

    // Carries out one command line now, or once the pages are filled.
    void take(const QString &command);

  signals:
    // The answer line of a command carried out.
    void answered(const QString &line);

  private:
    void carryOutWaiting();
    QString carryOut(const QString &command);
    QString manualPoll(const QStringList &words);
    QString fireGroup(const QString &name);
    QString automaticMode();
    void showTab(int index);

    dispatcher::app::PollMainDialog &m_dialog;
    QStringList m_waiting;
    bool m_ready = false;
};

// The program: the dispatcher, the pilot reading standard input; the exit code.
int run();

} // namespace qm::dispatcherpilot
