/*
 * Helpers for report tests: pointing the program's settings at a temporary folder, printing a
 * report to a PDF artifact, and checking a laid-out report's pages for labels whose text is cut
 * off, runs into a neighbour or lies over a name. All the checks walk the same structure: pages of
 * placed bands, each holding placed items whose source ReportItem gives kind, name, font,
 * alignment and wrapping. Sizes are measured with the label's font through QFontMetricsF, and line
 * breaks come from BandReport::Lines. NameProblems joins the other checks into one list of
 * readable messages.
 */
#include "ReportTestSupport.h"

#include <QFontMetricsF>
#include <QPrinter>

#include <algorithm>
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
    // The folder is pointed at once per process; later calls only change the user fields of the
    // same Settings instance.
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
    // A failed print returns an empty path without rendering any page images.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (!ReportPrinter::Print(report, printer))
        return {};
    PdfPagesToArtifacts(path, name);
    return path;
}

namespace {

// The size a label's text takes: one line, or the lines that its width
// breaks it into as it is printed.
QSizeF TextSize(const ReportItem& label, const QString& text, double width)
{
    const QFontMetricsF metrics(label.font);
    double widest = 0;
    // Width is the widest broken line and height the line count times the font height; three lines
    // at 12 units give a height of 36.
    const QStringList lines = BandReport::Lines(label, text, width);
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {widest, double(lines.size()) * metrics.height()};
}

// A unit such as "[W/kg]" begun on one line and ended on the next.
bool UnitParted(const ReportItem& label, const QString& text, double width)
{
    // Brackets are counted per line: "Power [W/" then "kg]" gives one "[" and no "]" on the first
    // line, so the unit is parted, while "[W/kg]" on one line balances.
    for (const QString& line : BandReport::Lines(label, text, width))
        if (line.count(QLatin1Char('[')) != line.count(QLatin1Char(']')))
            return true;
    return false;
}

} // namespace

std::vector<std::string> LabelsCutShort(const std::vector<ReportPage>& pages)
{
    std::vector<std::string> cut;
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            for (const PlacedItem& item : band.items) {
                const ReportItem& label = *item.source;
                // A label of no width is skipped rather than reported, and only labels are
                // checked, not other kinds of items.
                if (label.kind != ReportItem::Kind::Label || item.rect.width() <= 0)
                    continue;
                // Report fonts are sized in report units, so the metrics are too.
                const QSizeF size = TextSize(label, item.text, item.rect.width());
                // Any of four findings marks a label: wider than its rectangle, a parted unit,
                // wrapped text taller than the label, or a rectangle not wholly inside its band; a
                // label is listed once as its name and quoted text even when several hold.
                if (size.width() > item.rect.width() || UnitParted(label, item.text, item.rect.width()) ||
                    (label.wordWrap && size.height() > item.rect.height()) ||
                    !band.rect.contains(item.rect))
                    cut.push_back((label.name + " \"" + item.text + "\"").toStdString());
            }
    return cut;
}

namespace {

// Where a one-line label's text starts and ends on the page.
std::pair<double, double> TextSpan(const PlacedItem& item)
{
    // Alignment places the text inside the rectangle: in a 100-wide rectangle at x 50, a 40-wide
    // text spans 110 to 150 when right-aligned, 80 to 120 when centred, otherwise 50 to 90.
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
            // Only one-line, non-empty labels are compared; wrapped labels are checked by
            // LabelsCutShort alone.
            std::vector<const PlacedItem*> labels;
            for (const PlacedItem& item : band.items)
                if (item.source->kind == ReportItem::Kind::Label && !item.source->wordWrap &&
                    !item.text.isEmpty())
                    labels.push_back(&item);
            // Every ordered pair is visited, but only the one whose left label starts further left
            // is compared, so each pair is reported once and labels with the same left edge never
            // are.
            for (const PlacedItem* left : labels)
                for (const PlacedItem* right : labels) {
                    // Two labels share a line when their vertical spans overlap; with strict
                    // comparisons, labels that only meet at an edge do not.
                    const bool sameLine = left->rect.top() < right->rect.bottom() &&
                                          right->rect.top() < left->rect.bottom();
                    if (left == right || !sameLine || left->rect.left() >= right->rect.left())
                        continue;
                    const double blank = QFontMetricsF(left->source->font).horizontalAdvance(' ');
                    // The left text's end plus one blank must stay at or before the right text's
                    // start: a left text ending at 90 with a 3-wide blank touches a right text
                    // starting at 92.
                    if (TextSpan(*left).second + blank > TextSpan(*right).first)
                        touching.push_back((left->source->name + " \"" + left->text + "\" | " +
                                            right->source->name + " \"" + right->text + "\"")
                                               .toStdString());
                }
        }
    return touching;
}

namespace {

// The other labels that lie over a printed label of that name.
std::vector<std::string> LabelsOver(const std::vector<ReportPage>& pages, const QString& label)
{
    std::vector<std::string> over;
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            for (const PlacedItem& item : band.items) {
                if (item.source->name != label)
                    continue;
                for (const PlacedItem& other : band.items) {
                    // Only labels in the same band are compared, and an overlap must exceed half a
                    // unit both ways, so rectangles that merely share an edge do not count.
                    const QRectF common = item.rect.intersected(other.rect);
                    if (&other != &item && other.source->kind == ReportItem::Kind::Label && !other.text.isEmpty() &&
                        common.width() > 0.5 && common.height() > 0.5)
                        over.push_back(other.source->name.toStdString());
                }
            }
    return over;
}

} // namespace

QString PrintedText(const std::vector<ReportPage>& pages, const QString& label)
{
    // The search runs page by page, band by band, so a name used twice answers the first one
    // placed.
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            for (const PlacedItem& item : band.items)
                if (item.source->name == label)
                    return item.text;
    return {};
}

std::vector<std::string> NameProblems(const std::vector<ReportPage>& pages, const std::string& first,
                                      const std::string& last)
{
    std::vector<std::string> problems = LabelsCutShort(pages);
    for (const std::string& touching : LabelsTouching(pages))
        problems.push_back("touching: " + touching);
    // A missing label prints an empty text, so it fails the text check for any name that is not
    // empty.
    const std::pair<const char*, const std::string&> names[] = {{"FirstNameQRLabel", first}, {"LastNameQRLabel", last}};
    for (const auto& [label, name] : names) {
        if (PrintedText(pages, label).toStdString() != name)
            problems.push_back(std::string(label) + " does not print \"" + name + "\"");
        for (const std::string& over : LabelsOver(pages, label))
            problems.push_back(over + " lies over " + label);
    }
    return problems;
}

std::vector<std::pair<std::string, std::string>> LongNames()
{
    // As long as the database's columns allow: 50 characters of first name, 75 of last name.
    auto ofLength = [](std::size_t length, const std::string& word) {
        // The word is repeated with blanks until it is long enough, then cut to the exact length:
        // "Maria-Theresia" (14) grows to 29, 44 and 59 characters and is cut to 50, mid-word.
        std::string name = word;
        while (name.size() < length)
            name += " " + word;
        name.resize(length);
        return name;
    };
    return {{"Maria-Theresia", "Lindqvist-Oberg"},
            {ofLength(50, "Maria-Theresia"), ofLength(75, "Lindqvist-Oberg")},
            {std::string(50, 'W'), std::string(75, 'W')}};
}
