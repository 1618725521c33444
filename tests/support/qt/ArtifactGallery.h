#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The pictures of one run kept in order, each with a caption, in a folder of
// its own under build/test-artifacts/; and the page
// build/test-artifacts/index.html that shows every such folder in order,
// followed by the loose screenshots of the window tests.
class ArtifactGallery {
public:
    // Empties the folder, so that a run shows only its own pictures.
    explicit ArtifactGallery(const QString& folder);

    // The path for the next picture, numbered in the order of the calls:
    // <folder>/NN-<name>.png.
    QString Next(const QString& name, const QString& caption);

    // Writes the folder's captions and the whole page; false when a file
    // cannot be written.
    bool Write() const;

    // Writes build/test-artifacts/index.html from what is there now.
    static bool WritePage();

private:
    struct Picture {
        QString file;
        QString caption;
    };
    QString folder_;
    std::vector<Picture> pictures_;
};
