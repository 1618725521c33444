#include "ReportTestSupport.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <memory>

#include "BandReport.h"
#include "PdfTools.h"
#include "ProgramFolder.h"
#include "ReportPrinter.h"
#include "Settings.h"
#include "TempDir.h"
#include "TestArtifacts.h"

void UseReportSettings(const std::string& userName, const std::string& userPhone,
                       bool printGraphs)
{
    // Outlives the settings object, which saves into it at the end.
    static TempDir folder;
    static bool pointed = false;
    if (!pointed) {
        ProgramFolder::PointAt(folder.Path());
        pointed = true;
    }
    Settings& settings = Settings::Instance();
    settings.SetUserName(userName);
    settings.SetUserPhone(userPhone);
    settings.SetPrintGraphs(printGraphs);
}

QString PrintToPdf(BandReport& report, const QString& name)
{
    const QString path = ArtifactPath(name + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (!ReportPrinter::Print(report, printer))
        return {};
    PdfPagesToArtifacts(path, name);
    return path;
}

std::vector<std::string> LabelsCutShort(const std::vector<ReportPage>& pages)
{
    std::vector<std::string> cut;
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            for (const PlacedItem& item : band.items) {
                const ReportItem& label = *item.source;
                // Report fonts are sized in report units, so the metrics are too.
                if (label.kind == ReportItem::Kind::Label && !label.wordWrap &&
                    item.rect.width() > 0 &&
                    QFontMetricsF(label.font).horizontalAdvance(item.text) > item.rect.width())
                    cut.push_back((label.name + " \"" + item.text + "\"").toStdString());
            }
    return cut;
}
