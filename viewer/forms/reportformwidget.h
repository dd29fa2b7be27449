#pragma once

#include "platform/report/form.h"

#include <QWidget>

// A report form that lives for the whole run of the viewer: a widget that the main
// window owns and finds by its object name, holding the engine's form that a
// report job prints.
namespace qm::viewer {

class ReportFormWidget : public QWidget {
  public:
    virtual report::Form &form() = 0;

  protected:
    using QWidget::QWidget;
};

} // namespace qm::viewer
