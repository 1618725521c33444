#pragma once

#include <string>

class BandReport;
class QPrinter;
class QWidget;

// The program's current printer, which every report prints on and the main
// window's Print Setup chooses, and the printing of a report on it.
class ReportPrinter {
public:
    // The one printer of the program, made on first use; the user's default
    // printer until Print Setup chooses another. UI thread only.
    static QPrinter& Current();

    // Lets the user choose and set up the current printer ("Print Setup").
    static void Setup(QWidget* parent);

    // Lays the report out and prints its pages. When there is no printer or
    // the printer cannot start a page, shows why and answers false; nothing
    // then claims success.
    static bool Print(BandReport& report);
    static bool Print(BandReport& report, QPrinter& printer);

    static const std::string kNoPrinterText;
    static const std::string kPageFailedText;
};
