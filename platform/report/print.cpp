/*
 * Sends laid-out documents to a printer or into PDF files. printDirect() hands a job to the
 * replaced sink or else to DefaultSink, which picks between the default printer and the print
 * folder; PrintSession keeps a printer chosen once, and without one falls back to printDirect(). A
 * PDF file DefaultSink has written is passed along the chain of open PrintedFiles. The sink, the
 * head of that chain and the file sequence are static, shared by the whole process.
 */
#include "platform/report/print.h"

#include "platform/paths/paths.h"
#include "platform/report/render.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <utility>

namespace qm::report {

Q_LOGGING_CATEGORY(lcReport, "qm.report")

// Hands a PDF file that direct print wrote to every open PrintedFiles.
void notePrintedFile(const QString &path);

namespace {

class DefaultSink : public PrintSink {
  public:
    bool print(const Document &document, const QString &jobName) override
    {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (printsToFolder())
            return printToFolder(document, jobName);
        // A missing default printer makes printsToFolder() true, so this point is reached with one
        // installed.
        QPrinter device(printer, QPrinter::HighResolution);
        device.setDocName(jobName);
        setUpPrinter(device, document);
        const bool printed = renderDocument(document, device);
        qCInfo(lcReport).noquote() << QStringLiteral("Report \"%1\" printed on %2").arg(jobName, printer.printerName());
        return printed;
    }

  private:
    static bool printToFolder(const Document &document, const QString &jobName)
    {
        const QString folder = printFolder();
        // mkpath() also succeeds when the folder already exists, so only a folder that cannot be
        // made stops the job here.
        if (!QDir().mkpath(folder)) {
            qCWarning(lcReport).noquote() << QStringLiteral("Print folder %1 cannot be made").arg(folder);
            return false;
        }
        const QString path = printFilePath(folder, jobName);
        if (!writePdf(document, path)) {
            qCWarning(lcReport).noquote() << QStringLiteral("Report \"%1\" not written to %2").arg(jobName, path);
            return false;
        }
        qCInfo(lcReport).noquote() << QStringLiteral("Report \"%1\" printed to %2").arg(jobName, path);
        // Noted only after the write succeeded, so an open scope does not list a file that failed.
        notePrintedFile(path);
        return true;
    }
};

// The head of a linked list of open scopes, joined through outer_. It is returned by reference so
// that the constructor and destructor can replace it.
PrintedFiles *&innermostPrintedFiles()
{
    static PrintedFiles *innermost = nullptr;
    return innermost;
}

std::shared_ptr<PrintSink> &sinkSlot()
{
    static std::shared_ptr<PrintSink> sink;
    return sink;
}

// A job name as a file name: letters and digits kept, anything else a "_".
QString fileNameOf(const QString &jobName)
{
    // With Unicode properties \w also keeps letters outside ASCII, as well as "_"; the hyphen is
    // kept too. A run of other characters becomes a single "_", so "Day 1 / 2" gives "Day_1_2".
    static const QRegularExpression unsafe(QStringLiteral("[^\\w-]+"), QRegularExpression::UseUnicodePropertiesOption);
    QString name = jobName;
    name.replace(unsafe, QStringLiteral("_"));
    return name.left(64);
}

} // namespace

void setPrintSink(std::shared_ptr<PrintSink> sink)
{
    sinkSlot() = std::move(sink);
}

bool printDirect(const Document &document, const QString &jobName)
{
    // Keeps the promise of PrintSink that a sink is given jobs with pages.
    if (document.isEmpty())
        return false;
    static DefaultSink defaultSink;
    PrintSink &sink = sinkSlot() ? *sinkSlot() : defaultSink;
    return sink.print(document, jobName);
}

PrintSession::PrintSession() = default;
PrintSession::~PrintSession() = default;

bool PrintSession::choose(QWidget *parent)
{
    // Dropping an earlier choice first means that the direct way, or a cancel, leaves no old
    // printer behind. After a cancel print() would go the direct way, so callers must heed the
    // false.
    printer_.reset();
    if (sinkSlot() || printsToFolder())
        return true;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The printer is kept only once the dialog is accepted; until then the local pointer owns it
    // and a cancel frees it.
    printer_ = std::move(printer);
    return true;
}

bool PrintSession::print(const Document &document, const QString &jobName)
{
    if (!printer_)
        return printDirect(document, jobName);
    if (document.isEmpty())
        return false;
    printer_->setDocName(jobName);
    // Set up again for each job, because the documents of one session may differ in their paper.
    setUpPrinter(*printer_, document);
    const bool printed = renderDocument(document, *printer_);
    qCInfo(lcReport).noquote() << QStringLiteral("Report \"%1\" printed on %2").arg(jobName, printer_->printerName());
    return printed;
}

void notePrintedFile(const QString &path)
{
    // Walks from the innermost scope outwards, so a file written inside a nested scope is listed
    // by the enclosing ones as well.
    for (PrintedFiles *scope = innermostPrintedFiles(); scope; scope = scope->outer_)
        scope->files_.append(path);
}

// The exchange makes this scope the head and yields the former head, which is null for the
// outermost scope.
PrintedFiles::PrintedFiles() : outer_(std::exchange(innermostPrintedFiles(), this)) {}

PrintedFiles::~PrintedFiles()
{
    // Restores the head saved at construction, so scopes must end in the reverse order of their
    // opening, as local variables do.
    innermostPrintedFiles() = outer_;
}

bool printsToFolder()
{
    // The variable counts as set even when its value is empty; printFolder() then falls back to
    // the home folder.
    return QPrinterInfo::defaultPrinter().isNull() || qEnvironmentVariableIsSet("QUELMAR_PRINT_DIR");
}

QString printFolder()
{
    const QString folder = qEnvironmentVariable("QUELMAR_PRINT_DIR");
    return folder.isEmpty() ? QDir(paths::homeDir()).filePath(QStringLiteral("printed")) : folder;
}

bool writePdf(const Document &document, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFontEmbeddingEnabled(true);
    setUpPrinter(printer, document);
    // The size is read after rendering, so a render that reports success but leaves no file, or an
    // empty one, still counts as failed.
    return renderDocument(document, printer) && QFileInfo(path).size() > 0;
}

QString printFilePath(const QString &folder, const QString &jobName)
{
    // The sequence runs on for the life of the process and does not restart with a new second. A
    // new process begins at 1 again and may meet files of the same second, so the loop steps on
    // until a path is free.
    static int sequence = 0;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(folder);
    for (;;) {
        ++sequence;
        // The number is padded to three digits, 7 giving "007", and simply grows wider from 1000
        // on.
        const QString path = dir.filePath(
            QStringLiteral("%1-%2-%3.pdf").arg(stamp).arg(sequence, 3, 10, QLatin1Char('0')).arg(fileNameOf(jobName)));
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace qm::report
