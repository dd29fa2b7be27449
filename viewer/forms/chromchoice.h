#pragma once

#include "viewer/core/viewerstate.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The two small choices of the chromatograph pipes: which document to print, and
// whether the views show the composition as measured or normalised. Each dialog is
// made once; it shows the choice the viewer's state holds when it opens and writes
// the operator's choice back when it closes with the accept button.
namespace qm::viewer {

class ChromChoiceDialog : public QDialog {
  protected:
    ChromChoiceDialog(const char *name, ViewerState &state, QWidget *owner);

    void showEvent(QShowEvent *event) override;
    void accept() override;

    // The captions of the state's language.
    virtual void setCaptions() = 0;
    // Whether the state holds the second choice; keeps the operator's.
    virtual bool secondChosen() const = 0;
    virtual void keepChoice(bool second) = 0;

    ViewerState &state_;
    QGroupBox *group_;
    QRadioButton *first_;
    QRadioButton *second_;
    QPushButton *accept_;
};

// The document: the gas passport, or the certificate (the data table for 5-minute data).
class ChromReportChoiceDialog : public ChromChoiceDialog {
  public:
    explicit ChromReportChoiceDialog(ViewerState &state, QWidget *owner = nullptr);

  private:
    void setCaptions() override;
    bool secondChosen() const override;
    void keepChoice(bool second) override;
};

// The composition as measured or normalised.
class ChromDataChoiceDialog : public ChromChoiceDialog {
  public:
    explicit ChromDataChoiceDialog(ViewerState &state, QWidget *owner = nullptr);

  private:
    void setCaptions() override;
    bool secondChosen() const override;
    void keepChoice(bool second) override;
};

} // namespace qm::viewer
