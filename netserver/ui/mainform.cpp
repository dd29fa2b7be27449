/*
 * Builds the operator's window in code, with fixed pixel positions and no layout, and ties it to a
 * NetServer: signals of the server change the labels, and its grid model fills the table. The
 * constructor only builds and connects. FormShow then brings the server into operation, and
 * closeEvent shuts it down again and ends the program. The window also keeps the server's message
 * window in step: showing or hiding one sets the visibility of the other, and close or show
 * requests that arrive there act on this widget.
 */
#include "netserver/ui/mainform.h"

#include "common/captions.h"
#include "netserver/texts.h"
#include "netserver/ui/messagebox.h"
#include "netserver/ui/servconfig.h"
#include "platform/ui/fonts.h"
#include "platform/ui/showcommand.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTime>

namespace qm::netserver {

namespace {

constexpr int kColumnWidths[TaskGrid::kColumns] = {4, 122, 91, 45, 385, 171};
constexpr int kRowHeight = 18;
constexpr int kPanelLeft = 8;
constexpr int kPanel3Top = 42;
constexpr int kPanel2Top = 64;
constexpr int kGridInset = 2;

// Sized in pixels rather than points, so that the text keeps its proportion to the fixed pixel
// geometry of the controls.
QFont fontOfHeight(int pixels, bool bold = false)
{
    QFont font = qm::ui::designFont(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Serves both the window's palette and the idle circle, so that with no device connected only the
// circle's outline stands out.
const QColor TFormMain::kBackground(211, 211, 211);

CircleShape::CircleShape(QWidget *parent) : QWidget(parent), color_(TFormMain::kBackground)
{
    setFixedSize(12, 12);
}

void CircleShape::setColor(const QColor &color)
{
    color_ = color;
    // Without this the new colour would not show until something else caused a repaint.
    update();
}

void CircleShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(color_);
    // Half a pixel in on each side: the 12 × 12 area becomes an 11 × 11 ellipse, and the one-pixel
    // outline around it just fits without being cut off.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

TFormMain::TFormMain(NetServer &server, QWidget *parent) : QWidget(parent), server_(server)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QString::fromUtf16(Caption::NetServer));
    setFont(fontOfHeight(13));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);
    // Must come before the first resize event, because resizeEvent uses the controls without
    // checking the pointers.
    buildControls();

    resize(server_.settings().formWidth, server_.settings().formHeight);
    // Needs the size set above. For example, a window of 800 × 600 has its centre at (399, 299);
    // on a free area of 1920 × 1040, whose centre is (959, 519), it moves to (560, 220).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    TimerClear.setInterval(HourlyClearing::kPeriod);
    connect(&TimerClear, &QTimer::timeout, &server_, &NetServer::TimerClearTimer);
    connect(&server_, &NetServer::clientCountChanged, this, &TFormMain::showClientCount);
    connect(&server_, &NetServer::portChanged, this, &TFormMain::showPort);
    connect(&server_, &NetServer::problem, this, &TFormMain::showProblem);
    connect(&server_, &NetServer::bufferFull, this, &TFormMain::showBufferFull);
    // A close request from outside takes the same way as the operator's own, through closeEvent.
    connect(&server_.window(), &winmsg::Window::closeRequested, this, &QWidget::close);
    connect(&server_.window(), &winmsg::Window::showRequested, this, &TFormMain::applyShowCommand);
}

void TFormMain::buildControls()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 12, 96, 18);

    BitBtn1 = new QPushButton(QString::fromUtf16(Text::Change), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(120, 7, 90, 27);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMain::BitBtn1Click);

    Label4 = new QLabel(QString::fromUtf16(Text::Connections), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->setGeometry(420, 12, 200, 18);

    Shape1 = new CircleShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->move(628, 15);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(648, 12, 48, 18);

    Panel3 = new QLabel(QString::fromUtf16(Text::RequestedData), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->move(kPanelLeft, kPanel3Top);

    // A child of Panel3, so its geometry counts from that panel's corner and not from the
    // window's.
    Label2 = new QLabel(QString::fromUtf16(Text::ClearTasks), Panel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fontOfHeight(15, true));
    QPalette navy = Label2->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label2->setPalette(navy);
    Label2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter turns the mouse release into Label2Click.
    Label2->installEventFilter(this);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->move(kPanelLeft, kPanel2Top);

    StringGrid1 = new QTableView(Panel2);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setModel(&server_.grid());
    StringGrid1->move(kGridInset, kGridInset);
    StringGrid1->horizontalHeader()->hide();
    // Lowered before the widths are set, because the header raises narrower sections to its
    // minimum and the first column is only 4 pixels wide.
    StringGrid1->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setWordWrap(false);
    StringGrid1->setTextElideMode(Qt::ElideNone); // a cell cuts its text off, as a string grid does
    // Has to follow setModel: until then the header has no sections, and setting the width of a
    // missing one does nothing.
    for (int column = 0; column < TaskGrid::kColumns; ++column)
        StringGrid1->setColumnWidth(column, kColumnWidths[column]);

    // Stays empty until the first bufferFull signal.
    BufferNotice = new QLabel(this);
    BufferNotice->setObjectName(QStringLiteral("BufferNotice"));
}

bool TFormMain::FormShow()
{
    // Checked first, so that without a buffer window neither the listener nor the timer is
    // started.
    if (!server_.EnsureBufferWindow())
        return false;
    showPort(server_.settings().port);
    server_.tellBufferFullFromBefore();
    server_.listen();
    TimerClear.start();
    return true;
}

// Looks at the pointers and not at the size of messages_: a closed box deletes itself, and its
// entry stays behind with a null pointer.
bool TFormMain::hasOpenMessages() const
{
    return std::any_of(messages_.begin(), messages_.end(),
                       [](const QPointer<QMessageBox> &box) { return !box.isNull(); });
}

void TFormMain::showProblem(const QString &text, const QString &caption, bool information)
{
    // A text not seen before gets a null entry here, which the new box then fills. The text alone
    // is the key, so the same text under another caption is also held back while the first box is
    // open.
    QPointer<QMessageBox> &open = messages_[text];
    if (!open.isNull())
        return;
    open = showMessage(nullptr, text, caption, information);
}

void TFormMain::BitBtn1Click()
{
    TFormServConfig dialog(server_.settings(), server_.ini(), this);
    // Runs an event loop of its own, so the server's signals are still handled while the dialog is
    // open.
    dialog.exec();
    // Empty after a cancel, and the server then keeps its settings.
    if (dialog.applied())
        server_.applySettings(*dialog.applied());
}

void TFormMain::Label2Click()
{
    server_.clearTasks();
}

// Runs only on the server's signal; until the first one the number is blank and the circle has the
// grey it was built with.
void TFormMain::showClientCount(int count)
{
    Label3->setText(QString::number(count));
    Shape1->setColor(count > 0 ? QColor(Qt::red) : kBackground);
}

void TFormMain::showPort(int port)
{
    Label1->setText(QString::fromUtf16(Text::Port).arg(port));
}

void TFormMain::showBufferFull(bool full, int setAside)
{
    QPalette colours = BufferNotice->palette();
    colours.setColor(QPalette::WindowText, full ? QColor(Qt::red) : QColor(Qt::black));
    BufferNotice->setPalette(colours);
    // Each arg() fills the lowest place marker left, so the time goes to %1 and the count to %2.
    // The notice then stands until the next signal replaces it.
    BufferNotice->setText(full ? QString::fromUtf16(Text::BufferFull).arg(setAside)
                               : QString::fromUtf16(Text::BufferTakesAgain)
                                     .arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")))
                                     .arg(setAside));
}

void TFormMain::applyShowCommand(winmsg::ShowCommand command)
{
    // The qualifier is needed: inside the class the bare name finds the member function, which
    // takes only the command.
    ui::applyShowCommand(this, command);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    TimerClear.stop();
    server_.CloseAllClients();
    server_.stopListening();
    server_.saveFormSize(width(), height());
    event->accept();
    // Called outright, because the boxes of showProblem are windows without a parent and could
    // otherwise keep the program running after this window has closed.
    QCoreApplication::quit();
}

// Places what depends on the window's size. At 800 × 600 the panels are 800 - 8 - 20 = 772 wide
// and Panel2 is 600 - 64 - 48 = 488 high, so its last row is 551 and the notice starts at 559,
// inside the 48 pixels kept free below. The panels are resized first, since the "X" and the grid
// take their heights from them.
void TFormMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int panelWidth = width() - kPanelLeft - 20;
    Panel2->resize(panelWidth, height() - kPanel2Top - 48);
    Panel3->resize(panelWidth, kPanel2Top - kPanel3Top);
    Label2->setGeometry(panelWidth - 18, 1, 14, Panel3->height() - 2);
    StringGrid1->resize(panelWidth - kGridInset, Panel2->height() - kGridInset);
    BufferNotice->setGeometry(kPanelLeft + 8, Panel2->geometry().bottom() + 8, panelWidth - 8, 20);
    int leftOfLast = 0;
    for (int column = 0; column < TaskGrid::SentAt; ++column)
        leftOfLast += StringGrid1->columnWidth(column);
    StringGrid1->setColumnWidth(TaskGrid::SentAt, leftOfLast);
}

void TFormMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    server_.window().setVisible(true);
}

void TFormMain::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    server_.window().setVisible(false);
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        Label2Click();
        // The release ends here; other events of the label go on to it as usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm::netserver
