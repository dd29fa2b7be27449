#pragma once

#include "platform/report/document.h"

#include <QLoggingCategory>
#include <QStringList>

#include <memory>

class QPrinter;
class QWidget;

// Printing without a dialog (automatic reports). Jobs go through a print sink:
// the default one prints on the default printer, or, when no printer is
// installed or $QUELMAR_PRINT_DIR is set, writes each job as a PDF file into the
// print folder. Tests replace the sink by one that keeps the jobs.
namespace qm::report {

Q_DECLARE_LOGGING_CATEGORY(lcReport)

class PrintSink {
  public:
    virtual ~PrintSink() = default;
    // Prints a job that has pages; false when it could not be printed.
    virtual bool print(const Document &document, const QString &jobName) = 0;
};

// The sink every direct print goes through; null puts the default one back.
void setPrintSink(std::shared_ptr<PrintSink> sink);

// Prints a job through the sink. A job without pages prints nothing and gives
// false, as does a failed print.
bool printDirect(const Document &document, const QString &jobName);

// Several jobs on the printer the operator picks once in the print dialog. While
// direct print writes PDF files (no printer installed, or $QUELMAR_PRINT_DIR set), or
// a test's sink takes the jobs, no dialog is shown and each job goes the direct way.
//
//   PrintSession session;
//   if (session.choose(window))
//       for (const Document &page : pages)
//           session.print(page, name);
class PrintSession {
  public:
    PrintSession();
    ~PrintSession();
    PrintSession(const PrintSession &) = delete;
    PrintSession &operator=(const PrintSession &) = delete;

    // False when the operator cancels the print dialog.
    bool choose(QWidget *parent);
    // Prints a job with pages; false when it could not be printed.
    bool print(const Document &document, const QString &jobName);

  private:
    std::unique_ptr<QPrinter> printer_; // the chosen printer; none: the direct way
};

// The PDF files that direct print writes into the print folder while a scope
// lives, so that a program can tell its operator which files a command wrote.
// Scopes nest, each seeing the files written while it lives; the outermost one is
// the command's. UI thread only, as printing is.
//
//   const PrintedFiles printed;
//   runCommand();
//   if (printed.outermost() && !printed.files().isEmpty())
//       tell(printed.files());
class PrintedFiles {
  public:
    PrintedFiles();
    ~PrintedFiles();
    PrintedFiles(const PrintedFiles &) = delete;
    PrintedFiles &operator=(const PrintedFiles &) = delete;

    const QStringList &files() const { return files_; }
    // No other scope was open when this one began.
    bool outermost() const { return outer_ == nullptr; }

  private:
    friend void notePrintedFile(const QString &path);

    QStringList files_;
    PrintedFiles *outer_;
};

// $QUELMAR_PRINT_DIR, else "printed" in the home folder.
QString printFolder();
// True where a print goes to a PDF file in the print folder: the variable is set or
// no printer is installed.
bool printsToFolder();

// Writes the document as a PDF file, its fonts embedded.
bool writePdf(const Document &document, const QString &path);

// A path in `folder` for a job: date, time, a sequence number and the job's name
// ("20240301-101500-001-Sutki.pdf"), never one that exists, so that jobs of the
// same second keep their own files.
QString printFilePath(const QString &folder, const QString &jobName);

} // namespace qm::report
