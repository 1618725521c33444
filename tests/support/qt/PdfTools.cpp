/*
 * Runs the poppler command-line tools on a PDF file and turns their output into text, a page count
 * or PNG pages among the test artifacts, each through one bounded process run.
 */
#include "PdfTools.h"

#include <QProcess>
#include <QRegularExpression>

#include "TestArtifacts.h"

namespace {

// Runs a tool to its end (bounded) and answers its standard output.
QByteArray Run(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    // The output is read even after a failed or timed-out run, so a caller that passes no flag
    // gets whatever was written before the end.
    QProcess process;
    process.start(program, arguments);
    // Waits at most thirty seconds; ok is set only for a finished run with a normal exit and exit
    // code 0.
    const bool finished = process.waitForFinished(30000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!finished)
        process.kill();
    return process.readAllStandardOutput();
}

} // namespace

QString PdfText(const QString& pdfPath)
{
    // The last argument "-" makes pdftotext write to standard output, which Run returns.
    return QString::fromUtf8(Run("pdftotext", {"-layout", pdfPath, "-"}));
}

int PdfPageCount(const QString& pdfPath)
{
    const QString info = QString::fromUtf8(Run("pdfinfo", {pdfPath}));
    const QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    // No "Pages:" line in the output, as when pdfinfo fails, gives 0.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool PdfPagesToArtifacts(const QString& pdfPath, const QString& prefix)
{
    bool ok = false;
    Run("pdftoppm", {"-png", "-r", "60", pdfPath, ArtifactPath(prefix)}, &ok);
    return ok;
}
