#pragma once

#include <QPixmap>

// A drawing of the ergometer seen from the side (flywheel, frame, saddle and
// handlebar), for the windows that show the ergometer to connect.
QPixmap ErgometerPicture();
