/*
 * Checks each user edit of a line edit or plain text edit character by character against
 * Windows-1252. An edit holding such a character is undone by putting back the last accepted text,
 * with the cursor moved back by the length the edit added, and the user is then told. The guard is
 * a child of its field, so it is deleted with it. The restoring_ flag keeps the restore itself
 * from being checked or taken as accepted.
 */
#include "CodePageGuard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

#include "UserNotification.h"
#include "Windows1252.h"


void CodePageGuard::Install(QLineEdit& field)
{
    // The constructor makes the field the parent, so the field deletes the guard.
    new CodePageGuard(&field, nullptr);
}

void CodePageGuard::Install(QPlainTextEdit& field)
{
    new CodePageGuard(nullptr, &field);
}

QString CodePageGuard::FirstUnstorable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane comes as a surrogate pair.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!Windows1252::CanHold(character.toStdString()))
            return character;
        i += length - 1;
    }
    return {};
}

CodePageGuard::CodePageGuard(QLineEdit* line, QPlainTextEdit* plain)
    : QObject(line != nullptr ? static_cast<QObject*>(line) : plain), line_(line), plain_(plain)
{
    if (line != nullptr) {
        accepted_ = line->text();
        // Only the user's edits; setText by the program is trusted.
        connect(line, &QLineEdit::textEdited, this, &CodePageGuard::LineEdited);
        // A setText by the program raises textChanged but not textEdited, so this keeps accepted_
        // current for it. The restore and text that cannot be stored are left out.
        connect(line, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!restoring_ && FirstUnstorable(text).isEmpty())
                accepted_ = text;
        });
    } else {
        accepted_ = plain->toPlainText();
        connect(plain, &QPlainTextEdit::textChanged, this, &CodePageGuard::PlainChanged);
    }
}

void CodePageGuard::LineEdited(const QString& text)
{
    const QString bad = FirstUnstorable(text);
    if (bad.isEmpty())
        return;
    // Moves the cursor back by the number of characters the edit added. For example, pasting three
    // characters at position 5 leaves the cursor at 8, and 8 - 3 = 5 puts it back where it was.
    const int cursor = std::max(0, line_->cursorPosition() - static_cast<int>(text.size() - accepted_.size()));
    restoring_ = true;
    line_->setText(accepted_);
    line_->setCursorPosition(std::min(cursor, static_cast<int>(accepted_.size())));
    restoring_ = false;
    Refuse(bad);
}

void CodePageGuard::PlainChanged()
{
    // The restore's own setPlainText raises textChanged again.
    if (restoring_)
        return;
    const QString text = plain_->toPlainText();
    const QString bad = FirstUnstorable(text);
    if (bad.isEmpty()) {
        accepted_ = text;
        return;
    }
    const int cursor = plain_->textCursor().position() - static_cast<int>(text.size() - accepted_.size());
    restoring_ = true;
    plain_->setPlainText(accepted_);
    QTextCursor restored = plain_->textCursor();
    restored.setPosition(std::clamp(cursor, 0, static_cast<int>(accepted_.size())));
    plain_->setTextCursor(restored);
    restoring_ = false;
    Refuse(bad);
}

void CodePageGuard::Refuse(const QString& character)
{
    Notice notice;
    notice.text = "The character \"" + character.toStdString() +
                  "\" cannot be stored in the database. Please type another character instead.";
    notice.icon = NoticeIcon::Information;
    Notifier().Show(notice);
}
