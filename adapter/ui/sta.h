#pragma once

#include "adapter/ui/blinker.h"

#include <QStringList>
#include <QWidget>

class QListWidget;

// "Sta": the status report of a chromatograph, blinking until acknowledged.
namespace qm::adapter::ui {

class TSta : public QWidget {
    Q_OBJECT

  public:
    explicit TSta(QWidget *parent = nullptr);

    // Adds a status block to the list (to an empty one when the window was closed),
    // starts the blinking and shows the window.
    void addStatus(const QStringList &lines);

    // "Сброс": stops the blinking and closes the window.
    void reset();

    QListWidget *list() const { return ListBox1_; }
    const Blinker &blinker() const { return Timer1_; }
    Blinker &blinker() { return Timer1_; }

  private:
    QListWidget *ListBox1_;
    Blinker Timer1_;
};

} // namespace qm::adapter::ui
