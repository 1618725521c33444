/*
 * Builds the page header and footer shared by the reports, laying the header's right-hand block
 * out from the content width. The printed time is not fixed at construction: the date label fills
 * its text when it prints, from printTime_ if SetPrintTime was called, otherwise from the current
 * moment.
 */
#include "TKorvelQuickReport.h"

#include "DateTime.h"
#include "Settings.h"
#include "StringTable.h"

TKorvelQuickReport::TKorvelQuickReport(const QString& name) : BandReport(name)
{
    const double width = ContentWidth();
    ReportBand& title = AddBand(BandKind::PageHeader, "TitleQRBand", 104);
    titleBand_ = &title;
    title.AddLabel("KorvelQRLabel", 0, 0, "Korvel Test Report", Font(16, true));
    // The label starts 260 from the right edge and is 60 wide, so it ends exactly where the date
    // label begins, at 200 from the right edge.
    title.AddLabel("CreatedQRLabel", width - 260, 0, "Created:", Font(9), 60, 18);
    ReportItem& date = title.AddLabel("DateQRSysData", width - 200, 0, "", Font(9), 200, 18);
    // Runs at print time, so a SetPrintTime call made after construction still counts.
    date.onPrint = [this](QString& text) {
        text = QString::fromStdString(DateTimeText(printTime_ ? *printTime_ : Now()));
    };
    const Settings& settings = Settings::Instance();
    title.AddLabel("UserQRLabel", width - 260, 22, QString::fromStdString(settings.GetUserName()),
                   Font(9), 260, 18);
    title.AddLabel("CompanyPhoneQRLabel", width - 260, 40,
                   QString::fromStdString(StringTable::Text(7079) + " " + settings.GetUserPhone()),
                   Font(9), 260, 18);
    // The rule sits at 100, just inside the band's height of 104.
    title.AddFrame("TitleRule", QRectF(0, 100, width, 1), Qt::black);

    ReportBand& footer = AddBand(BandKind::PageFooter, "FooterQRBand", 24);
    footer.AddFrame("FooterRule", QRectF(0, 2, width, 1), Qt::black);
    footer.AddLabel("FooterQRLabel", 0, 6, "Korvel QVX", Font(8), width, 16).alignment =
        Qt::AlignRight | Qt::AlignVCenter;
}
