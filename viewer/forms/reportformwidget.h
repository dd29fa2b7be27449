#pragma once

#include "platform/report/form.h"

#include <QWidget>

// A report form that lives for the whole run of the viewer: a widget that the main
// window owns and finds by its object name, holding the engine's form that a
// report job prints. It is never shown: a child shown with the window would lie,
// unseen, over its menu bar and take the clicks meant for the first menu.
namespace qm::viewer {

class ReportFormWidget : public QWidget {
  public:
    virtual report::Form &form() = 0;

  protected:
    explicit ReportFormWidget(QWidget *owner = nullptr) : QWidget(owner) { hide(); }
};

} // namespace qm::viewer
