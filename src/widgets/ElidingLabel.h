#pragma once

#include <QLabel>

// A label of one line that shows as much of its text as its width allows,
// cut with "…" at the end, and the whole text in its tooltip while it is
// cut. It asks its layout for no more room than a short text needs, so a
// long name never widens a window or pushes its neighbours aside.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The whole text; text() answers it as well.
    void setText(const QString& text);
    // What the label shows at its present width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateToolTip();
};
