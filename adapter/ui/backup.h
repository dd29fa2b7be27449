#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// "BackUp": what the operator must know of the reserve copies. That the reserve
// folder cannot be used, so no reserve copies are made, as long as that holds; and
// each damaged table that could not be put back from the reserve (set aside and made
// anew), until the operator closes the window.
namespace qm::adapter::ui {

class TBackUp : public QWidget {
    Q_OBJECT

  public:
    explicit TBackUp(QWidget *parent = nullptr);

    void showFolderUnavailable(bool unavailable);
    void addTableMadeAnew(const QString &table, const QString &setAsideAs);
    // The tables told and not yet acknowledged by closing the window.
    const QStringList &tablesMadeAnew() const { return tablesMadeAnew_; }

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 80;

    void showWhatHolds();
    void fitToText();

    QLabel *folderLabel_;
    QLabel *tablesLabel_;
    bool folderUnavailable_ = false;
    QStringList tablesMadeAnew_;
};

} // namespace qm::adapter::ui
