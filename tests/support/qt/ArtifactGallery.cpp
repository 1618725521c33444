/*
 * Keeps each run's numbered pictures and captions in a folder of its own, and builds one HTML page
 * over all such folders. The constructor empties the folder, Next hands out the path of each
 * picture in call order, and Write saves captions.tsv and then rebuilds the page. WritePage reads
 * each folder by its captions file when there is one, and otherwise by its PNG files. It lists the
 * loose PNG files of the root last.
 */
#include "ArtifactGallery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "TestArtifacts.h"

namespace {

// One line a picture: file name, tab, caption.
const QString kCaptions = QStringLiteral("captions.tsv");

struct Section {
    QString title;
    QStringList files;    // relative to the page
    QStringList captions;
};

// With a captions file, its lines give the pictures in their order, and a line with no tab or with
// the tab first is skipped. Without one, the folder's PNG files are taken sorted by name, each
// captioned with its name less the extension.
Section ReadFolder(const QDir& root, const QString& name)
{
    Section section{name, {}, {}};
    const QDir dir(root.filePath(name));
    QFile captions(dir.filePath(kCaptions));
    if (captions.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&captions);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const qsizetype tab = line.indexOf('\t');
            if (tab <= 0)
                continue;
            section.files << name + "/" + line.left(tab);
            section.captions << line.mid(tab + 1);
        }
        return section;
    }
    for (const QString& file : dir.entryList({"*.png"}, QDir::Files, QDir::Name)) {
        section.files << name + "/" + file;
        section.captions << QFileInfo(file).completeBaseName();
    }
    return section;
}

} // namespace

ArtifactGallery::ArtifactGallery(const QString& folder) : folder_(folder)
{
    QDir dir(ArtifactPath(folder));
    // Removing and then recreating the folder leaves it empty even when an earlier run filled it.
    dir.removeRecursively();
    dir.mkpath(".");
}

QString ArtifactGallery::Next(const QString& name, const QString& caption)
{
    // The number is the count of pictures so far plus one, written as two digits with a leading
    // zero: the third call with the name power gives 03-power.png.
    const QString file = QString("%1-%2.png").arg(pictures_.size() + 1, 2, 10, QChar('0')).arg(name);
    pictures_.push_back({file, caption});
    return QDir(ArtifactPath(folder_)).filePath(file);
}

bool ArtifactGallery::Write() const
{
    QFile captions(QDir(ArtifactPath(folder_)).filePath(kCaptions));
    if (!captions.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&captions);
    // A newline in a caption becomes a blank, so each picture stays on one line of the file that
    // ReadFolder reads back.
    for (const Picture& picture : pictures_)
        out << picture.file << '\t' << QString(picture.caption).replace('\n', ' ') << '\n';
    out.flush();
    captions.close();
    return WritePage();
}

bool ArtifactGallery::WritePage()
{
    const QDir root(ArtifactPath(QString()));
    std::vector<Section> sections;
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        Section section = ReadFolder(root, folder);
        // A folder with no pictures gets no section.
        if (!section.files.isEmpty())
            sections.push_back(section);
    }
    Section loose{"Window tests", {}, {}};
    for (const QString& file : root.entryList({"*.png"}, QDir::Files, QDir::Name)) {
        loose.files << file;
        loose.captions << QFileInfo(file).completeBaseName();
    }
    if (!loose.files.isEmpty())
        sections.push_back(loose);

    QFile page(root.filePath("index.html"));
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&page);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Test artifacts</title>\n"
           "<style>body{font-family:sans-serif;margin:1em}figure{display:inline-block;vertical-align:top;"
           "margin:0.5em;max-width:420px}img{max-width:400px;border:1px solid #999}"
           "figcaption{font-size:90%}</style></head><body>\n<h1>Test artifacts</h1>\n";
    for (const Section& section : sections) {
        out << "<h2>" << section.title.toHtmlEscaped() << "</h2>\n";
        for (qsizetype i = 0; i < section.files.size(); ++i) {
            const QString file = section.files[i].toHtmlEscaped();
            out << "<figure><a href=\"" << file << "\"><img src=\"" << file << "\" alt=\"\"></a><figcaption>"
                << i + 1 << ". " << section.captions[i].toHtmlEscaped() << "</figcaption></figure>\n";
        }
    }
    out << "</body></html>\n";
    out.flush();
    // Returns true unless a write to the page failed.
    return page.error() == QFileDevice::NoError;
}
