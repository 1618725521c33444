#include "ReportPrinter.h"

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
    QPrintDialog dialog(&Current(), parent);
    dialog.setWindowTitle("Print Setup");
    dialog.exec();
}

bool ReportPrinter::Print(BandReport& report)
{
    return Print(report, Current());
}

bool ReportPrinter::Print(BandReport& report, QPrinter& printer)
{
    const std::vector<ReportPage> pages = report.Layout();
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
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
