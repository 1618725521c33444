#pragma once

#include <QString>

#include <string>
#include <vector>

#include "BandReport.h"

// The program's settings for report tests: read from a folder of this test
// process, with the user's name and phone of the header line set.
void UseReportSettings(const std::string& userName, const std::string& userPhone,
                       bool printGraphs);

// Prints the report to <name>.pdf among the test artifacts, renders its pages
// as PNG beside it, and answers the PDF's path (empty when printing failed).
QString PrintToPdf(BandReport& report, const QString& name);

// The one-line labels of a laid-out report whose text is wider than the
// label, so that the page shows it cut off.
std::vector<std::string> LabelsCutShort(const std::vector<ReportPage>& pages);

// The pairs of one-line labels side by side on a line of a band whose texts
// come closer than a blank's width, as a caption that runs into its value.
std::vector<std::string> LabelsTouching(const std::vector<ReportPage>& pages);
