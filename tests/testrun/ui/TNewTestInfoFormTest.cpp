#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Controls.h"
#include "NotificationRecorder.h"
#include "TNewTestInfoForm.h"

namespace {

// Types the text into the field as a key press carrying it.
void Type(QWidget& field, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&field, &press);
}

} // namespace

// Texts are stored as Windows-1252: a character the code page lacks is
// refused as it is typed, with the message of every other text field, and
// the field keeps what it had.
TEST(TNewTestInfoFormTest, ACharacterOutsideTheCodePageIsRefusedInBothFields)
{
    NotificationRecorder notes;
    TNewTestInfoForm dialog;
    dialog.show();
    auto& supervisor = Control<QLineEdit>(dialog, "SupervisorEdit");
    auto& memo = Control<QPlainTextEdit>(dialog, "AdditionalInfoMemo");
    const QString omega = QString::fromUtf8("\xCE\xA9"); // Ω
    const std::string refused = "The character \"\xCE\xA9\" cannot be stored in the database. "
                                "Please type another character instead.";

    Type(supervisor, "Dr ");
    Type(supervisor, omega);
    EXPECT_EQ(dialog.GetSupervisor(), "Dr ");
    Type(memo, "Morning");
    Type(memo, omega);
    EXPECT_EQ(dialog.GetAdditionalInfo(), "Morning");
    EXPECT_EQ(notes.Texts(), (std::vector<std::string>{refused, refused}));
}

TEST(TNewTestInfoFormTest, KeepsTheSizeOfItsLayout)
{
    TNewTestInfoForm dialog;
    dialog.show();
    EXPECT_TRUE(KeepsItsSize(dialog));
}
