#pragma once

#include <QString>

// Reads printed PDF files with poppler-utils, as a person would check them.

// The text of every page (pdftotext, layout kept); empty when it fails.
QString PdfText(const QString& pdfPath);
// The number of pages (pdfinfo); 0 when it fails.
int PdfPageCount(const QString& pdfPath);
// Renders the pages as <prefix>-<n>.png among the test artifacts (pdftoppm).
bool PdfPagesToArtifacts(const QString& pdfPath, const QString& prefix);
