#pragma once

#include <QWidget>

// Gives a single-bordered dialog the size its layout asks for (at least its
// designed one), which the user cannot change: Qt's fixed-size window hint
// acts on Windows alone. Called once its content is filled in.
inline void FixDialogSize(QWidget& dialog)
{
    dialog.setFixedSize(dialog.size().expandedTo(dialog.sizeHint()));
}
