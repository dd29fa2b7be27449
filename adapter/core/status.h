#pragma once

#include <QObject>
#include <QString>

// What the main window shows of the work in hand.
namespace qm::adapter {

class MainStatus : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The key of the packet or query being handled ("1005  1 d", with a date in some cases).
    const QString &keyText() const { return keyText_; }
    // Whether the last packet failed.
    bool failed() const { return failed_; }
    // The program's title, shown on its minimised window.
    const QString &title() const { return title_; }

    void showKey(const QString &text);
    void showOutcome(bool failed);
    void showTitle(const QString &text);

  signals:
    void changed();

  private:
    QString keyText_;
    bool failed_ = false;
    QString title_;
};

} // namespace qm::adapter
