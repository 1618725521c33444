#pragma once

#include <optional>

#include "BandReport.h"

// The common frame of every printed report: a page header with the report's
// title, the time of printing, the user's name and phone line from the
// settings, and a page footer. The title band is TitleQRBand, the footer
// FooterQRBand; a report adds its own bands.
class TKorvelQuickReport : public BandReport {
public:
    explicit TKorvelQuickReport(const QString& name);

    // The time printed in the header, as a day count; the moment of printing
    // when none is set.
    void SetPrintTime(double dayCount) { printTime_ = dayCount; }

protected:
    ReportBand& TitleBand() { return *titleBand_; }

private:
    ReportBand* titleBand_;
    std::optional<double> printTime_;
};
