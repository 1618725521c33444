#pragma once

class QLineEdit;

// Makes a read-only edit at least as wide as its present text needs, so a
// layout never cuts it, and shows the text from its start.
void FitToText(QLineEdit& edit);
