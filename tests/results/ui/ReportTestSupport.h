#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "BandReport.h"

// The program's settings for report tests: read from a folder of this test
// process, with the user's name and phone of the header line set.
void UseReportSettings(const std::string& userName, const std::string& userPhone,
                       bool printGraphs);

// Prints the report to <name>.pdf among the test artifacts, renders its pages
// as PNG beside it, and answers the PDF's path (empty when printing failed).
QString PrintToPdf(BandReport& report, const QString& name);

// The labels of a laid-out report that the page shows cut off: a one-line
// text wider than its label, a wrapped text longer than its label holds or
// parting a unit such as "[W/kg]" across two lines, a label reaching out of
// its band.
std::vector<std::string> LabelsCutShort(const std::vector<ReportPage>& pages);

// The pairs of one-line labels side by side on a line of a band whose texts
// come closer than a blank's width, as a caption that runs into its value.
std::vector<std::string> LabelsTouching(const std::vector<ReportPage>& pages);

// What is wrong with a report printed for a person of these names (the
// labels FirstNameQRLabel and LastNameQRLabel): labels cut short or
// touching, a name not printed whole, a label lying over a name.
std::vector<std::string> NameProblems(const std::vector<ReportPage>& pages, const std::string& first,
                                      const std::string& last);

// The text printed by the first label of that name; empty when none is.
QString PrintedText(const std::vector<ReportPage>& pages, const QString& label);

// First and last names a subject may have, up to the longest the database
// holds, with and without places to break a line.
std::vector<std::pair<std::string, std::string>> LongNames();
