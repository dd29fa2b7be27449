#pragma once

#include "common/language.h"
#include "viewer/core/feedback.h"

class QWidget;

// The viewer's feedback on screen: message boxes over its main window, with buttons
// in its language, and the busy cursor.
namespace qm::viewer {

class MessageBoxFeedback : public Feedback {
  public:
    MessageBoxFeedback(QWidget *parent, UiLanguage language);

    void inform(const QString &text) override;
    void waiting(bool busy) override;

  private:
    QWidget *parent_;
    UiLanguage language_;
};

} // namespace qm::viewer
