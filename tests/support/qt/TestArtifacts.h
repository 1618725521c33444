#pragma once

#include <QString>

// The path of a file for people to look at after a test run (printed pages,
// PDF files) in build/test-artifacts/, beside the screenshots; the folder is
// made on demand.
QString ArtifactPath(const QString& fileName);
