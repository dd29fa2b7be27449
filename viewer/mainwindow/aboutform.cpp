/*
 * Builds the about dialog entirely in code: three framed panels, one below the other, over a
 * button at the right. The texts are taken once, in the language given to the constructor, so a
 * change of language needs a new dialog. A click on an e-mail label goes through the label's
 * signal to the DesktopOpener, which is held by reference and must outlive the dialog.
 */
#include "viewer/mainwindow/aboutform.h"

#include "viewer/mainwindow/desktopopener.h"
#include "viewer/mainwindow/texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

// The parent owns the frame. It still has to be put into a layout by the caller, or it would stay
// unplaced at the parent's corner.
QFrame *panel(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

TAboutForm::TAboutForm(UiLanguage language, DesktopOpener &opener, QWidget *parent)
    : QDialog(parent), opener_(opener)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(inLanguage(text::AboutCaption, language));

    QFrame *versionPanel = panel(this, "Panel1");
    Version = new QLabel(QString::fromUtf16(text::AboutVersion), versionPanel);
    Version->setObjectName(QStringLiteral("Version"));
    // Works on a copy of the label's font, which takes effect only when set back: a font of 9
    // points becomes 13 and bold.
    QFont large = Version->font();
    large.setPointSize(large.pointSize() + 4);
    large.setBold(true);
    Version->setFont(large);
    (new QVBoxLayout(versionPanel))->addWidget(Version, 0, Qt::AlignCenter);

    QFrame *makers = panel(this, "Panel2");
    auto *makersLayout = new QVBoxLayout(makers);
    makersLayout->addWidget(new QLabel(inLanguage(text::AboutMakers, language), makers));
    // mailLabel makes the label a child of the dialog; adding it to this layout moves it under the
    // panel, which then owns it.
    Mail1 = mailLabel("Mail1", text::AboutTeamMail);
    makersLayout->addWidget(Mail1);
    QFrame *support = panel(this, "Panel3");
    auto *supportLayout = new QVBoxLayout(support);
    supportLayout->addWidget(new QLabel(inLanguage(text::AboutSupport, language), support));
    Mail2 = mailLabel("Mail2", text::AboutSupportMail);
    supportLayout->addWidget(Mail2);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button it also answers Enter, which closes the dialog as a click does.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(versionPanel);
    layout->addWidget(makers);
    layout->addWidget(support);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
}

// A click opens a message to the address it shows.
QLabel *TAboutForm::mailLabel(const char *name, const char16_t *address)
{
    // Both places marked %1 are filled by the one arg call, so the address shown and the address
    // opened cannot differ.
    auto *label = new QLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(QString::fromUtf16(address)), this);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // QLabel sends linkActivated only while its own opening of external links is off, as it is by
    // default. Turning that on would bypass opener_.
    connect(label, &QLabel::linkActivated, this, [this](const QString &link) { opener_.open(QUrl(link)); });
    return label;
}

} // namespace qm::viewer
