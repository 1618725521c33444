/*
 * Lays out and paints a band report. BandReport keeps its bands, and each band its items, in
 * deques, so the references and pointers it hands out stay valid as more are added. Layout runs
 * BeforePrint and then feeds the title, detail and summary bands to a Pager. The Pager stacks
 * bands down each page, starts a new page when a band would cross the footers' top, and puts
 * headers, column headers and footers on every page. The resulting pages of placed bands are
 * written as text by Dump or drawn by Paint, and both break label lines with Lines.
 */
#include "BandReport.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <map>

#include "Exception.h"

namespace {

// Report units are 1/96 inch; A4 is 210 by 297 mm.
constexpr double kUnitsPerMm = 96.0 / 25.4;

// The band kind's name for the dump; a value outside the enum gives an empty name.
const char* KindName(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader: return "PageHeader";
    case BandKind::Title: return "Title";
    case BandKind::ColumnHeader: return "ColumnHeader";
    case BandKind::Detail: return "Detail";
    case BandKind::Summary: return "Summary";
    case BandKind::Child: return "Child";
    case BandKind::PageFooter: return "PageFooter";
    }
    return "";
}

// The dump shows positions and heights rounded to whole report units.
QString Number(double v)
{
    return QString::number(std::lround(v));
}

QTextOption LabelOption(const ReportItem& label)
{
    // The lines are broken beforehand (BandReport::Lines).
    QTextOption option{Qt::Alignment(label.alignment)};
    option.setWrapMode(QTextOption::NoWrap);
    return option;
}

// The height a word-wrapped label needs for the whole text at its width.
double WrappedHeight(const ReportItem& label, const QString& text)
{
    // Three lines at a line spacing of 15 units need 45; a label always counts at least one line.
    const qsizetype lines = BandReport::Lines(label, text, label.rect.width()).size();
    return double(std::max<qsizetype>(1, lines)) * QFontMetricsF(label.font).lineSpacing();
}

// Lays bands out page by page.
class Pager {
public:
    Pager(const QSizeF& page, const QMarginsF& margins, const std::vector<ReportBand*>& headers,
          const std::vector<ReportBand*>& columnHeaders, const std::vector<ReportBand*>& footers)
        : page_(page), margins_(margins), headers_(headers), columnHeaders_(columnHeaders),
          footers_(footers)
    {
        // Sums the designed heights of the footers enabled when the pager is built; Bottom keeps
        // this much room free on every page.
        for (const ReportBand* f : footers_)
            if (f->enabled)
                footerHeight_ += f->height;
    }

    // Prints a band (and its children) where it fits.
    void Place(ReportBand& band)
    {
        // A disabled band, or one whose before-print event refuses, is skipped together with all
        // its children.
        if (!band.enabled)
            return;
        if (band.beforePrint && !band.beforePrint(band))
            return;
        // The first band printed opens the first page, and with it the page headers.
        if (pages_.empty())
            StartPage();
        PlacedBand placed = Lay(band);
        // A page break happens only when the page already has content, so a band taller than an
        // empty page's space is still printed there instead of opening page after page.
        if (y_ + placed.rect.height() > Bottom() && contentOnPage_)
            NextPage();
        Put(std::move(placed));
        contentOnPage_ = true;
        // The after-print event runs once the band is placed and before its children, each of
        // which may itself start a new page.
        if (band.afterPrint)
            band.afterPrint();
        for (ReportBand* child : band.children)
            Place(*child);
    }

    // On the first page the column headers follow the title bands.
    void PlaceFirstColumnHeaders()
    {
        // Opens the first page here when no title band was printed.
        if (pages_.empty())
            StartPage();
        for (ReportBand* b : columnHeaders_)
            PlaceFixed(*b);
        // From now on every new page repeats the column headers; the first page got them only
        // here, so they are not printed twice.
        firstPageDone_ = true;
    }

    std::vector<ReportPage> Finish()
    {
        // A report with nothing printed still gets one page with its headers and footers.
        if (pages_.empty())
            StartPage();
        EndPage();
        return std::move(pages_);
    }

private:
    // For A4 with 48-unit margins and 40 units of footers: 1122.5 − 48 − 40 = 1034.5.
    double Bottom() const { return page_.height() - margins_.bottom() - footerHeight_; }

    void StartPage()
    {
        pages_.emplace_back();
        y_ = margins_.top();
        // Headers do not count as content, so on a fresh page the next band is placed even if it
        // does not fit below them.
        contentOnPage_ = false;
        for (ReportBand* b : headers_)
            PlaceFixed(*b);
        if (firstPageDone_)
            for (ReportBand* b : columnHeaders_)
                PlaceFixed(*b);
    }

    void EndPage()
    {
        // Footers sit right above the bottom margin, not right after the last band.
        y_ = Bottom();
        for (ReportBand* b : footers_)
            PlaceFixed(*b);
    }

    void NextPage()
    {
        EndPage();
        StartPage();
    }

    // Headers and footers: their events run, they never move to a new page.
    void PlaceFixed(ReportBand& band)
    {
        if (!band.enabled || (band.beforePrint && !band.beforePrint(band)))
            return;
        Put(Lay(band));
        if (band.afterPrint)
            band.afterPrint();
    }

    // The band with its items' texts of this printing, at the page's top.
    // A stretching label that needs more lines makes its line taller: what
    // lies below that line in the band moves down, and the band grows.
    PlacedBand Lay(ReportBand& band) const
    {
        PlacedBand placed;
        placed.source = &band;
        // The band spans the content width at the left margin, with its top at 0; Put moves it
        // down to its place.
        placed.rect = QRectF(margins_.left(), 0, page_.width() - margins_.left() - margins_.right(),
                             band.height);
        placed.color = band.color;
        // How much taller each designed line (by its bottom) becomes.
        std::map<double, double> growths;
        for (ReportItem& item : band.Items()) {
            if (!item.enabled)
                continue;
            // The print event edits a copy, so every printing starts again from the design text.
            QString text = item.text;
            if (item.onPrint)
                item.onPrint(text);
            QRectF rect = item.rect.translated(placed.rect.topLeft());
            if (item.kind == ReportItem::Kind::Label && item.wordWrap && item.stretch) {
                const double needed = WrappedHeight(item, text);
                if (needed > rect.height()) {
                    // Labels ending on the same designed line share the largest growth: needs of
                    // 10 and 15 more units at bottom 20 grow that line by 15, not 25.
                    double& growth = growths[item.rect.bottom()];
                    growth = std::max(growth, needed - rect.height());
                    rect.setHeight(needed);
                }
            }
            placed.items.push_back({&item, rect, text});
        }
        double total = 0;
        for (const auto& [bottom, growth] : growths)
            total += growth;
        for (PlacedItem& item : placed.items) {
            double shift = 0;
            // An item moves down by the growth of every line that ends at or above its top. With
            // lines at 20 (+15) and 40 (+5), an item at top 40 moves 20, one at top 25 moves 15,
            // and one at 10 stays. A growing label never moves by its own growth, since its top
            // lies above its bottom.
            for (const auto& [bottom, growth] : growths)
                if (item.source->rect.top() >= bottom)
                    shift += growth;
            item.rect.translate(0, shift);
        }
        // The band grows by the growths of all lines together.
        placed.rect.setHeight(band.height + total);
        return placed;
    }

    void Put(PlacedBand placed)
    {
        placed.rect.translate(0, y_);
        for (PlacedItem& item : placed.items)
            item.rect.translate(0, y_);
        // The next band starts right below this one.
        y_ += placed.rect.height();
        pages_.back().push_back(std::move(placed));
    }

    QSizeF page_;
    QMarginsF margins_;
    std::vector<ReportBand*> headers_, columnHeaders_, footers_;
    double footerHeight_ = 0.0;
    double y_ = 0.0;
    bool contentOnPage_ = false;
    bool firstPageDone_ = false;
    std::vector<ReportPage> pages_;
};

} // namespace

ReportBand::ReportBand(BandKind kind, QString name, double height)
    : kind(kind), name(std::move(name)), height(height)
{
}

ReportItem& ReportBand::AddLabel(const QString& itemName, double x, double y, const QString& text,
                                 const QFont& font, double width, double height)
{
    ReportItem& item = items_.emplace_back();
    item.name = itemName;
    item.text = text;
    item.font = font;
    // Only the non-positive dimension is worked out. A text 50 units wide gives a width of 54, and
    // a very short text still gets 14, from the 10-unit minimum plus 4; the height is the font's
    // height plus 2.
    if (width <= 0 || height <= 0) {
        // An auto-sized label: as wide as its design text, one line high.
        const double w = std::max(QFontMetricsF(font).horizontalAdvance(text), 10.0) + 4.0;
        const double h = QFontMetricsF(font).height() + 2.0;
        item.rect = QRectF(x, y, width > 0 ? width : w, height > 0 ? height : h);
    } else {
        item.rect = QRectF(x, y, width, height);
    }
    return item;
}

ReportItem& ReportBand::AddPicture(const QString& itemName, const QRectF& rect)
{
    ReportItem& item = items_.emplace_back();
    item.name = itemName;
    item.kind = ReportItem::Kind::Picture;
    item.rect = rect;
    return item;
}

ReportItem& ReportBand::AddFrame(const QString& itemName, const QRectF& rect, const QColor& color)
{
    ReportItem& item = items_.emplace_back();
    item.name = itemName;
    item.kind = ReportItem::Kind::Frame;
    item.rect = rect;
    item.color = color;
    return item;
}

// With repeated names, the first item added wins.
ReportItem* ReportBand::FindItem(const QString& itemName)
{
    for (ReportItem& item : items_)
        if (item.name == itemName)
            return &item;
    return nullptr;
}

ReportItem& ReportBand::Item(const QString& itemName)
{
    if (ReportItem* item = FindItem(itemName))
        return *item;
    throw Exception("No report item " + itemName.toStdString());
}

// A4 comes to about 793.7 by 1122.5 units, and each margin of 12.7 mm is 48 units.
BandReport::BandReport(QString name)
    : name_(std::move(name)), pageSize_(210.0 * kUnitsPerMm, 297.0 * kUnitsPerMm),
      margins_(12.7 * kUnitsPerMm, 12.7 * kUnitsPerMm, 12.7 * kUnitsPerMm, 12.7 * kUnitsPerMm)
{
}

QFont BandReport::Font(double pointSize, bool bold)
{
    QFont font("Sans Serif");
    font.setStyleHint(QFont::SansSerif);
    // A report unit is one pixel at 96 per inch, so 10 points give 13.3, rounded to 13 pixels, and
    // the text is as large on paper as the points say; the size is never below 1.
    font.setPixelSize(std::max(1, int(std::lround(pointSize * 96.0 / 72.0))));
    font.setBold(bold);
    return font;
}

QStringList BandReport::Lines(const ReportItem& label, const QString& text, double width)
{
    // Without word wrap the whole text is one line, even when it is empty.
    if (!label.wordWrap)
        return {text};
    // Breaks at blanks only: the platform's breaks inside "[W/kg]" after the
    // slash would part a unit. A word wider than the line breaks where the
    // line ends.
    const QFontMetricsF metrics(label.font);
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
    QStringList lines;
    QString line;
    // Empty pieces are skipped, so a run of blanks counts as one break.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(longer)) {
            line = longer;
            continue;
        }
        // The word does not fit after what the line already holds: that line is finished and the
        // word starts a new one.
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word too wide on its own is cut into pieces, each as long as fits but at least one
        // character, and at least one character is kept for the next piece. With three characters
        // fitting, "ABCDEFG" gives "ABC" and "DEF", and "G" stays open for the next word. A single
        // character that does not fit is printed anyway.
        while (line.size() > 1 && !fits(line)) {
            qsizetype end = 1;
            while (end < line.size() - 1 && fits(line.left(end + 1)))
                ++end;
            lines << line.left(end);
            line = line.mid(end);
        }
    }
    // An empty text still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

ReportBand& BandReport::AddBand(BandKind kind, const QString& name, double height)
{
    return bands_.emplace_back(kind, name, height);
}

ReportBand& BandReport::AddChildBand(ReportBand& parent, const QString& name, double height)
{
    // The child also lives in the report's bands with the kind Child, which Layout never picks on
    // its own, so it prints only after its parent.
    ReportBand& child = bands_.emplace_back(BandKind::Child, name, height);
    parent.children.push_back(&child);
    return child;
}

// With repeated names, the first band added wins.
ReportBand& BandReport::Band(const QString& name)
{
    for (ReportBand& band : bands_)
        if (band.name == name)
            return band;
    throw Exception("No report band " + name.toStdString());
}

ReportItem& BandReport::Item(const QString& name)
{
    // Bands are searched in the order they were added; the first band holding the name wins.
    for (ReportBand& band : bands_)
        if (ReportItem* item = band.FindItem(name))
            return *item;
    throw Exception("No report item " + name.toStdString());
}

std::vector<ReportPage> BandReport::Layout()
{
    // The bands of one kind, in the order they were added.
    auto ofKind = [this](BandKind kind) {
        std::vector<ReportBand*> list;
        for (ReportBand& band : bands_)
            if (band.kind == kind)
                list.push_back(&band);
        return list;
    };

    // BeforePrint runs before the Pager is built, so footers it enables, disables or resizes count
    // toward the footer room.
    BeforePrint();
    Pager pager(pageSize_, margins_, ofKind(BandKind::PageHeader), ofKind(BandKind::ColumnHeader),
                ofKind(BandKind::PageFooter));
    for (ReportBand* band : ofKind(BandKind::Title))
        pager.Place(*band);
    pager.PlaceFirstColumnHeaders();
    const std::vector<ReportBand*> details = ofKind(BandKind::Detail);
    // NeedData is asked only when there are detail bands; each true answer prints every detail
    // band once, in order.
    if (!details.empty()) {
        while (NeedData())
            for (ReportBand* band : details)
                pager.Place(*band);
    }
    for (ReportBand* band : ofKind(BandKind::Summary))
        pager.Place(*band);
    return pager.Finish();
}

QString BandReport::Dump(const std::vector<ReportPage>& pages)
{
    QString out;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Pages are numbered from 1. Band positions are page coordinates, item positions relative
        // to their band, and a colour shows only when it is not fully transparent.
        out += QString("page %1\n").arg(p + 1);
        for (const PlacedBand& band : pages[p]) {
            out += QString("  %1 %2 y=%3 h=%4%5\n")
                       .arg(KindName(band.source->kind), band.source->name, Number(band.rect.y()),
                            Number(band.rect.height()),
                            band.color.alpha() > 0 ? " colour=" + band.color.name() : QString());
            for (const PlacedItem& item : band.items) {
                // Labels show the text of that printing in quotes; pictures and frames show their
                // description.
                const QString what = item.source->kind == ReportItem::Kind::Label
                                         ? "\"" + item.text + "\""
                                         : item.source->description;
                out += QString("    %1 %2,%3 %4\n")
                           .arg(item.source->name, Number(item.rect.x() - band.rect.x()),
                                Number(item.rect.y() - band.rect.y()), what);
            }
        }
    }
    return out;
}

bool BandReport::Paint(QPainter& painter, double unitsToDevice, const std::vector<ReportPage>& pages,
                       const std::function<bool()>& newPage)
{
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // A page that cannot be started stops the painting with false; the pages already painted
        // stay.
        if (p > 0 && !newPage())
            return false;
        // Save and restore around each page keep the scale from compounding from page to page.
        painter.save();
        painter.scale(unitsToDevice, unitsToDevice);
        for (const PlacedBand& band : pages[p]) {
            if (band.color.alpha() > 0)
                painter.fillRect(band.rect, band.color);
            for (const PlacedItem& item : band.items) {
                const ReportItem& src = *item.source;
                switch (src.kind) {
                case ReportItem::Kind::Frame:
                    painter.fillRect(item.rect, src.color);
                    break;
                case ReportItem::Kind::Picture:
                    if (!src.image.isNull())
                        painter.drawImage(item.rect, src.image);
                    break;
                case ReportItem::Kind::Label: {
                    painter.setFont(src.font);
                    painter.setPen(src.color);
                    // The lines are broken again at the placed width, which is the designed width,
                    // so they match the layout; QChar::LineSeparator makes drawText break the line
                    // there, and NoWrap adds no breaks of its own.
                    painter.drawText(item.rect, Lines(src, item.text, item.rect.width()).join(QChar::LineSeparator),
                                     LabelOption(src));
                    break;
                }
                }
            }
        }
        painter.restore();
    }
    return true;
}
