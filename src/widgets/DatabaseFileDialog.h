#pragma once

#include <QString>

class QWidget;

// The "Load database" dialog of the database files: starts in the folder,
// and the chosen file need not exist. The chosen path, or an empty text when
// the user cancels.
QString ChooseDatabaseFile(QWidget* parent, const QString& folder);
