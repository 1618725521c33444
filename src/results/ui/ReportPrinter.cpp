#include "ReportPrinter.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

#include "BandReport.h"
#include "UserNotification.h"

const std::string ReportPrinter::kNoPrinterText =
    "The report cannot be printed: no printer is ready. Choose a printer in Print Setup.";
const std::string ReportPrinter::kPageFailedText =
    "The report could not be printed: the printer could not start a new page.";

QPrinter& ReportPrinter::Current()
{
    static std::unique_ptr<QPrinter> printer;
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull())
            printer->setPrinterName(info.printerName());
    }
    return *printer;
}

void ReportPrinter::Setup(QWidget* parent)
{
    QPrinter& printer = Current();
    // The file printer without a file, as a machine without printers has it
    // until its first Print Setup: the dialog would offer a file in whatever
    // folder the program was started from; the home folder is where the user
    // looks for it. Cancelled, the printer stays without a file.
    const bool noFile = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    if (noFile)
        printer.setOutputFileName(QDir::home().filePath("print.pdf"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle("Print Setup");
    if (dialog.exec() != QDialog::Accepted && noFile)
        printer.setOutputFileName({});
}

bool ReportPrinter::Print(BandReport& report)
{
    return Print(report, Current());
}

namespace {

// Whether a print can start on the printer. Tried and refused, a start would
// leave the printer active for good, so that even Print Setup could no
// longer choose another: the file printer without a file, which is what a
// machine without printers offers until Print Setup, is refused here instead.
bool CanStart(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return !printer.printerName().isEmpty();
}

} // namespace

bool ReportPrinter::Print(BandReport& report, QPrinter& printer)
{
    const std::vector<ReportPage> pages = report.Layout();
    if (!CanStart(printer)) {
        ShowMessage(kNoPrinterText);
        return false;
    }
    printer.setDocName(report.Name());
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage(kNoPrinterText);
        return false;
    }
    const double scale = printer.resolution() / 96.0;
    const bool painted =
        BandReport::Paint(painter, scale, pages, [&printer] { return printer.newPage(); });
    painter.end();
    if (!painted) {
        ShowMessage(kPageFailedText);
        return false;
    }
    return true;
}
