#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Texts are stored as Windows-1252 bytes, where a character the code page
// cannot hold would turn into "?" without a word. A guarded field refuses
// such a character as it is typed or pasted: the field keeps its previous
// text and the user is told which character cannot be stored. Text set by
// the program (a record loaded into the field) is taken as it is.
class CodePageGuard : public QObject {
    Q_OBJECT
public:
    // The guard lives as a child of the field.
    static void Install(QLineEdit& field);
    static void Install(QPlainTextEdit& field);

    // The first character of the text that Windows-1252 cannot hold, or an
    // empty text when the code page holds all of them.
    static QString FirstUnstorable(const QString& text);

private:
    CodePageGuard(QLineEdit* line, QPlainTextEdit* plain);

    void LineEdited(const QString& text);
    void PlainChanged();
    void Refuse(const QString& character);

    QPointer<QLineEdit> line_;
    QPointer<QPlainTextEdit> plain_;
    QString accepted_;
    bool restoring_ = false;
};
