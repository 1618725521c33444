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

namespace {

// Where a one-line label's text starts and ends on the page.
std::pair<double, double> TextSpan(const PlacedItem& item)
{
    const double width = QFontMetricsF(item.source->font).horizontalAdvance(item.text);
    const QRectF& rect = item.rect;
    if (item.source->alignment & Qt::AlignRight)
        return {rect.right() - width, rect.right()};
    if (item.source->alignment & Qt::AlignHCenter)
        return {rect.center().x() - width / 2, rect.center().x() + width / 2};
    return {rect.left(), rect.left() + width};
}

} // namespace

std::vector<std::string> LabelsTouching(const std::vector<ReportPage>& pages)
{
    std::vector<std::string> touching;
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page) {
            std::vector<const PlacedItem*> labels;
            for (const PlacedItem& item : band.items)
                if (item.source->kind == ReportItem::Kind::Label && !item.source->wordWrap &&
                    !item.text.isEmpty())
                    labels.push_back(&item);
            for (const PlacedItem* left : labels)
                for (const PlacedItem* right : labels) {
                    const bool sameLine = left->rect.top() < right->rect.bottom() &&
                                          right->rect.top() < left->rect.bottom();
                    if (left == right || !sameLine || left->rect.left() >= right->rect.left())
                        continue;
                    const double blank = QFontMetricsF(left->source->font).horizontalAdvance(' ');
                    if (TextSpan(*left).second + blank > TextSpan(*right).first)
                        touching.push_back((left->source->name + " \"" + left->text + "\" | " +
                                            right->source->name + " \"" + right->text + "\"")
                                               .toStdString());
                }
        }
    return touching;
}
