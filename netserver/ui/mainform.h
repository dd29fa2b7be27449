#pragma once

#include "netserver/netserver.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QMessageBox;
class QPushButton;
class QTableView;

namespace qm::netserver {

// A 12 × 12 circle: red while a device is connected, the window's grey otherwise.
class CircleShape : public QWidget {
    Q_OBJECT

  public:
    explicit CircleShape(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor color_;
};

// The window "HALVORN": the port and its "Изменить" button, the number of
// connected devices, and the grid of pending and sent tasks with its "X".
class TFormMain : public QWidget {
    Q_OBJECT

  public:
    static const QColor kBackground;

    explicit TFormMain(NetServer &server, QWidget *parent = nullptr);

    // Makes sure the packet buffer runs and opens the listener. False when the
    // packet buffer cannot be had: the program ends once its message is closed.
    bool FormShow();
    // Message boxes that are open.
    bool hasOpenMessages() const;

    // A message for the operator; the same text is not shown twice at once.
    void showProblem(const QString &text, const QString &caption, bool information);

    void BitBtn1Click();
    void Label2Click();

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildControls();
    void showClientCount(int count);
    void showPort(int port);
    void showBufferFull(bool full, int setAside);
    void applyShowCommand(winmsg::ShowCommand command);

    NetServer &server_;
    QTimer TimerClear;
    QHash<QString, QPointer<QMessageBox>> messages_;
    QLabel *Label1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *Label4 = nullptr;
    CircleShape *Shape1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Panel3 = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *Panel2 = nullptr;
    QTableView *StringGrid1 = nullptr;
    QLabel *BufferNotice = nullptr; // below the grid
};

} // namespace qm::netserver
