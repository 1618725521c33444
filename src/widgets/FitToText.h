#pragma once

class QLineEdit;

// Makes a read-only edit at least as wide as its present text needs, so a
// layout never cuts it, and shows the text from its start.
void FitToText(QLineEdit& edit);

// Keeps a read-only edit of a set width showing its text from the start,
// every text it is given (an edit shows the end of a text set in it), with
// the whole text in its tooltip while the edit is too narrow for it: a long
// name is told by its first letters, and read whole when pointed at.
void ShowFromStart(QLineEdit& edit);
