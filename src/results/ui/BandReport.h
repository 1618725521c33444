#pragma once

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QPainter;

// The kinds of band a report is made of, in the order a page shows them.
enum class BandKind { PageHeader, Title, ColumnHeader, Detail, Summary, Child, PageFooter };

// One thing printed on a band: a label, a picture (a chart drawn ahead), or a
// filled rectangle. Positions are in report units, 1/96 inch, from the band's
// top left corner.
struct ReportItem {
    enum class Kind { Label, Picture, Frame };

    QString name;
    Kind kind = Kind::Label;
    QRectF rect;
    QString text;
    QFont font;
    int alignment = 0x0001 | 0x0080; // left, vertically centred
    // A word-wrapped label breaks its lines at blanks, and inside a word
    // that is wider than the label; never inside a unit such as "[W/kg]".
    bool wordWrap = false;
    // A word-wrapped label that grows downwards until its whole text shows;
    // its band grows with it, and what the band holds below the label's
    // line moves down as far.
    bool stretch = false;
    QColor color = Qt::black;
    bool enabled = true;
    // The label's print event: may change the text just before it is printed.
    std::function<void(QString& text)> onPrint;
    // What a picture shows, and a line for the model dump.
    QImage image;
    QString description;

    // Word-wrapped and stretching: the whole text shows, however long.
    void ShowWhole()
    {
        wordWrap = true;
        stretch = true;
    }
};

// A horizontal strip of a page. A band whose before-print event answers false
// is left out this time; the after-print event follows each printing.
class ReportBand {
public:
    ReportBand(BandKind kind, QString name, double height);

    ReportItem& AddLabel(const QString& name, double x, double y, const QString& text,
                         const QFont& font, double width = 0, double height = 0);
    ReportItem& AddPicture(const QString& name, const QRectF& rect);
    ReportItem& AddFrame(const QString& name, const QRectF& rect, const QColor& color);
    // The item of that name; raises Exception for an unknown one.
    ReportItem& Item(const QString& name);
    ReportItem* FindItem(const QString& name);
    std::deque<ReportItem>& Items() { return items_; }

    BandKind kind;
    QString name;
    double height;
    bool enabled = true;
    QColor color = Qt::transparent;
    std::function<bool(ReportBand&)> beforePrint;
    std::function<void()> afterPrint;
    std::vector<ReportBand*> children; // printed right after this band, in order

private:
    std::deque<ReportItem> items_;
};

// A band as it came to lie on a page, with its items' texts of that moment.
struct PlacedItem {
    const ReportItem* source = nullptr; // the design; its picture is painted
    QRectF rect;                        // on the page, report units
    QString text;
};
struct PlacedBand {
    const ReportBand* source = nullptr;
    QRectF rect;
    QColor color;
    std::vector<PlacedItem> items;
};
using ReportPage = std::vector<PlacedBand>;

// A small band printer: page headers and footers on every page, the title
// bands once, column headers below each page header, detail bands as long as
// the report asks for more data, then the summary bands; a child band follows
// its parent. A band that no longer fits above the footer starts a new page.
// The layout is worked out once and then painted, so the model dump (band,
// item, position, text) tells exactly what a printer gets.
class BandReport {
public:
    explicit BandReport(QString name);
    virtual ~BandReport() = default;
    BandReport(const BandReport&) = delete;
    BandReport& operator=(const BandReport&) = delete;

    ReportBand& AddBand(BandKind kind, const QString& name, double height);
    ReportBand& AddChildBand(ReportBand& parent, const QString& name, double height);
    // Raises Exception for an unknown name.
    ReportBand& Band(const QString& name);
    // The item of that name on any band; raises Exception for an unknown one.
    ReportItem& Item(const QString& name);

    // A4 portrait in report units, and its margins.
    QSizeF PageSize() const { return pageSize_; }
    QMarginsF Margins() const { return margins_; }
    void SetMargins(const QMarginsF& margins) { margins_ = margins; }
    double ContentWidth() const { return pageSize_.width() - margins_.left() - margins_.right(); }

    // Runs the report's events and lays the bands out on pages.
    std::vector<ReportPage> Layout();
    // One line per page, band and printed item: kind, name, position, text.
    static QString Dump(const std::vector<ReportPage>& pages);
    // Paints laid-out pages; `newPage` starts every page after the first and
    // answers false when the device cannot.
    static bool Paint(QPainter& painter, double unitsToDevice, const std::vector<ReportPage>& pages,
                      const std::function<bool()>& newPage);

    const QString& Name() const { return name_; }

    // A font of the report: the point size as on paper.
    static QFont Font(double pointSize, bool bold = false);

    // The lines a label prints its text on at the given width: one, or for
    // a word-wrapped label as many as its breaks give.
    static QStringList Lines(const ReportItem& label, const QString& text, double width);

protected:
    // The report's before-print and need-data events.
    virtual void BeforePrint() {}
    // Whether another detail record follows; no detail prints without it.
    virtual bool NeedData() { return false; }

private:
    QString name_;
    QSizeF pageSize_;
    QMarginsF margins_;
    std::deque<ReportBand> bands_;
};
