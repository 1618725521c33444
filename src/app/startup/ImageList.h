#pragma once

#include <QIcon>
#include <QObject>
#include <QSize>

#include <vector>

// A numbered set of equally sized images that controls refer to by index.
class ImageList : public QObject {
    Q_OBJECT

public:
    ImageList(const QString& name, QSize size, std::vector<QIcon> images, QObject* parent);

    QSize ImageSize() const { return size_; }
    int Count() const { return static_cast<int>(images_.size()); }
    // An empty icon for an index outside the list.
    QIcon Icon(int index) const;
    QPixmap Pixmap(int index, QIcon::Mode mode = QIcon::Normal) const;

private:
    QSize size_;
    std::vector<QIcon> images_;
};
