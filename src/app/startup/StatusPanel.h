#pragma once

#include <QWidget>

class ImageList;

// The status bar's drawn panel: the selected group's and person's names,
// each after its image; a long group name ends in an ellipsis at 160 pixels
// and the person's name follows 16 pixels after the group's.
class StatusPanel : public QWidget {
    Q_OBJECT

public:
    StatusPanel(const ImageList& images, QWidget* parent);

    void SetGroupText(const QString& text) { groupText_ = text; }
    void SetPersonText(const QString& text) { personText_ = text; }
    const QString& GroupText() const { return groupText_; }
    const QString& PersonText() const { return personText_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ImageList& images_;
    QString groupText_;
    QString personText_;
};
