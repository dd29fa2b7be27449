// Automatic reports from end to end: packettool hands the running adapter the
// identification, static parameters and current values of two pipes; the
// dispatcher's own link to the viewer starts the viewer program and delivers two
// report requests; the viewer prints one PDF per report, each naming its pipe.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "common/autoreport.h"
#include "common/captions.h"
#include "common/messages.h"
#include "dispatcher/viewerlink.h"
#include "platform/winmsg/window.h"
#include "platform/winmsg/winmsg.h"
#include "testsupport/pdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace qm::viewer::test {
namespace {

class AutomaticReportsEndToEnd : public ViewerBesideTheAdapter {
  protected:
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        ASSERT_TRUE(printed.isValid());
        qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(printed.path()));
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
        writeHomeFile(QStringLiteral("ombrel.ini"),
                      "[qor7]\ntype=mirelda\nnVersPO=45\n[qor8]\ntype=mirelda\nnVersPO=45\n");
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
    }
    void TearDown() override
    {
        // The viewer the link started closes as the complex closes it.
        if (const winmsg::Hwnd viewer = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Viewer))) {
            winmsg::SendMessage(viewer, WM_CLOSE, 0, 0);
            EXPECT_TRUE(pumpUntil([] { return !winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Viewer)); },
                                  20s));
        }
        qunsetenv("QUELMAR_PRINT_DIR");
        ViewerBesideTheAdapter::TearDown();
    }

    qint64 rowsOf(const char *table) const
    {
        const tables::Database live = base();
        const QString name = QLatin1String(table);
        return live.exists(name) ? live.open(name).rowCount() : 0;
    }

    QStringList pdfs() const { return QDir(printed.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name); }
    // A PDF appears before the viewer has finished writing it: whole once it ends
    // with its trailer.
    bool pdfsWritten() const
    {
        const QStringList names = pdfs();
        return names.size() == 2 && std::all_of(names.cbegin(), names.cend(), [this](const QString &name) {
                   QFile file(QDir(printed.path()).filePath(name));
                   return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF");
               });
    }

    QTemporaryDir printed;
};

// The poll request word of a report letter as the dispatcher's queue holds it.
std::uint64_t requestWord(std::uint32_t computer, char letter)
{
    const std::optional<AutoReportRequest::Message> message = AutoReportRequest::pack({computer, 1, letter});
    return message ? std::uint64_t{message->lParam} << 15 : 0;
}

TEST_F(AutomaticReportsEndToEnd, EachRequestedPipeIsPrintedIntoItsOwnPdf)
{
    startAdapter();
    ASSERT_TRUE(sendFixture(QStringLiteral("ident45.hex")));
    ASSERT_TRUE(sendFixture(QStringLiteral("ident45pipe8.hex")));
    ASSERT_TRUE(pumpUntil([&] { return rowsOf("ident") == 2; }, 10s)) << "the adapter identified both computers";
    for (const char *computer : {"7", "8"}) {
        const QStringList other{QStringLiteral("--computer"), QLatin1String(computer)};
        ASSERT_TRUE(sendFixture(QStringLiteral("stat45.hex"), other));
        ASSERT_TRUE(sendFixture(QStringLiteral("mgnov45.hex"), other));
    }
    ASSERT_TRUE(pumpUntil([&] { return rowsOf("stat") == 2 && rowsOf("mgnov") == 2; }, 10s))
        << "the adapter stored what a commercial header needs";

    const winmsg::Window dispatcher(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher));
    dispatcher::ViewerLink link({}, 10s);
    for (const std::uint32_t computer : {7u, 8u}) {
        const std::uint64_t word = requestWord(computer, '1');
        ASSERT_NE(word, 0u);
        link.SendAutoReportRequest(word);
    }

    ASSERT_TRUE(pumpUntil([&] { return pdfsWritten(); }, 60s)) << pdfs().join(u' ').toStdString();
    QStringList names;
    for (const QString &pdf : pdfs()) {
        QString text;
        for (const QStringList &page : qm::test::pdfPages(QDir(printed.path()).filePath(pdf)))
            text += page.join(u'\n') + u'\n';
        const bool seven = text.contains(QStringLiteral("Pipe 7"));
        const bool eight = text.contains(QStringLiteral("Pipe 8"));
        EXPECT_NE(seven, eight) << "one pipe a report:\n" << text.toStdString();
        names.append(seven ? QStringLiteral("Pipe 7") : QStringLiteral("Pipe 8"));
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Pipe 7"), QStringLiteral("Pipe 8")}));
}

} // namespace
} // namespace qm::viewer::test
