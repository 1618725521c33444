/*
 * A named list of icons handed out by index, as icons or as pixmaps at the list's one size. An
 * index out of range yields an empty icon, and so an empty pixmap.
 */
#include "ImageList.h"

ImageList::ImageList(const QString& name, QSize size, std::vector<QIcon> images, QObject* parent)
    : QObject(parent), size_(size), images_(std::move(images))
{
    setObjectName(name);
}

QIcon ImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return images_[static_cast<std::size_t>(index)];
}

QPixmap ImageList::Pixmap(int index, QIcon::Mode mode) const
{
    return Icon(index).pixmap(size_, mode);
}
