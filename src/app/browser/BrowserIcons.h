#pragma once

#include <QIcon>
#include <QPixmap>

// The small pictures of the browser list and the database tree, drawn by the
// program so that they look the same on every desktop.
enum class BrowserIcon { Group, Person, Test, Database, Container };

QIcon BrowserIconFor(BrowserIcon icon);
// The picture at the top of the browser's information column.
QPixmap DatabasePicture(int width, int height);
