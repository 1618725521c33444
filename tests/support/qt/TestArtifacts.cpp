/*
 * Joins the name to the artifacts folder, making the folder first.
 */
#include "TestArtifacts.h"

#include <QDir>

QString ArtifactPath(const QString& fileName)
{
    QDir dir(QStringLiteral(KORVEL_ARTIFACTS_DIR));
    dir.mkpath(".");
    return dir.filePath(fileName);
}
