/*
 * Drives the protocol editor dialog the way a user would, through child widgets found by object
 * name, and checks what it shows and what Save writes to a test database file. The fixture opens
 * an editor on a new or stored protocol. It adds helpers that click, type and leave fields, select
 * bout rows and read stored columns back with SQL. A NotificationRecorder collects the messages
 * and questions the editor raises and answers questions from a script. WhenModalIs acts on the
 * modal Edit Bout dialog while it is open. Two tests change the file behind the editor, one
 * through a second data manager.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "AppDatabase.h"
#include "CQelDatabase_SQLite.h"
#include "Controls.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "TEditBoutForm.h"
#include "TProtocolEditorForm.h"
#include "UpDownEdit.h"

namespace {

class ProtocolEditorTest : public ::testing::Test {
protected:
    // The editor for a protocol (new without one), shown as a user sees it.
    std::unique_ptr<TProtocolEditorForm> OpenEditor(CQelProtocol* protocol = nullptr)
    {
        // The editor has no parent widget and works on the fixture's data manager. show() is
        // needed because isVisible() is false for every child of a window that was never shown.
        auto editor = std::make_unique<TProtocolEditorForm>(nullptr, protocol, db.Manager());
        editor->show();
        return editor;
    }

    static UpDownEdit& UpDown(const QWidget& form, const char* name) { return Control<UpDownEdit>(form, name); }
    static QPushButton& Button(const QWidget& form, const char* name) { return Control<QPushButton>(form, name); }
    static QString LabelText(const QWidget& form, const char* name) { return Control<QLabel>(form, name).text(); }

    static void Click(const QWidget& form, const char* name) { Button(form, name).click(); }

    // Checks the radio item `index` of a group as a click does.
    static void ChooseItem(const QWidget& form, const char* group, int index)
    {
        // Radio items are indexed in findChildren order, so index 1 of WeightRadioGroup is the
        // percent item. click() is used instead of setChecked so the form reacts as it would to a
        // real click.
        Control<QGroupBox>(form, group).findChildren<QRadioButton*>().at(index)->click();
    }

    // Types into an up-down's edit and leaves the field.
    static void TypeAndLeave(UpDownEdit& field, const QString& text)
    {
        // Setting the text alone leaves the position unchanged. The field reads the typed text
        // only when it loses focus, and sending that event directly avoids needing real keyboard
        // focus.
        field.Edit()->setText(text);
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&field, &leave);
    }

    static void SelectRow(const QWidget& form, int row)
    {
        auto& view = Control<QTreeView>(form, "BoutListView");
        // Making a row current, in column 0, is what enables the Edit and Remove buttons.
        view.setCurrentIndex(view.model()->index(row, 0));
    }

    // Each row reads as bout number and weight, for example "1 7.5".
    static QStringList Rows(const QWidget& form) { return RowTexts(Control<QTreeView>(form, "BoutListView")); }

    static QString WeightColumnCaption(const QWidget& form)
    {
        // Column 1 holds the brake weights, and its caption carries the unit of the current weight
        // type.
        return Control<QTreeView>(form, "BoutListView").model()->headerData(1, Qt::Horizontal).toString();
    }

    void AddBouts(const QWidget& form, std::initializer_list<std::pair<int, int>> kilogramsAndGrams)
    {
        // Each pair sets whole kilograms and then grams before Add, so {7, 500} adds a bout of
        // 7.5.
        for (const auto& [kilograms, grams] : kilogramsAndGrams) {
            UpDown(form, "WorkloadUpDown").SetPosition(kilograms);
            UpDown(form, "GramUpDown").SetPosition(grams);
            Click(form, "AddBitBtn");
        }
    }

    std::string Stored(const std::string& column, const std::string& name)
    {
        // column may be any SQL expression, such as several fields joined with ||, so one query
        // can check many stored values at once. name is placed between quotes exactly as given.
        return db.File().QueryText("SELECT " + column + " FROM KorvelQVXProtocol WHERE Name = '" + name + "'");
    }

    // Holds every text shown to the user and every question asked, and supplies scripted answers
    // to those questions.
    NotificationRecorder recorder;
    AppDatabase db;
};

TEST_F(ProtocolEditorTest, NewProtocolOpensWithTheFormsLimitsDefaultsAndTexts)
{
    auto editor = OpenEditor();
    const QWidget& form = *editor;
    EXPECT_EQ(form.windowTitle(), "Protocol Editor");

    struct UpDownCase {
        const char* upDown;
        const char* edit;
        int minimum, maximum, increment, position;
        QString text;
    };
    // Each row gives an up-down, its edit, its limits, its step and its starting value.
    // PercentageUpDown counts in tenths, so position 75 shows as "7.5". GramUpDown steps by 100 g.
    const UpDownCase upDowns[] = {
        {"RpmUpDown", "RpmEdit", 1, 999, 1, 70, "70"},
        {"RestDurationUpDown", "RestDurationEdit", 0, 999, 1, 0, "0"},
        {"DurationUpDown", "DurationEdit", 1, 999, 1, 30, "30"},
        {"WorkloadUpDown", "WorkloadEdit", 0, 999, 1, 7, "7"},
        {"GramUpDown", "GramEdit", 0, 900, 100, 500, "500"},
        {"PercentageUpDown", "PercentageEdit", 1, 1000, 1, 75, "7.5"},
    };
    for (const UpDownCase& c : upDowns) {
        SCOPED_TRACE(c.upDown);
        UpDownEdit& field = UpDown(form, c.upDown);
        EXPECT_EQ(field.Edit(), &Control<QLineEdit>(form, c.edit));
        EXPECT_EQ(field.Minimum(), c.minimum);
        EXPECT_EQ(field.Maximum(), c.maximum);
        EXPECT_EQ(field.Increment(), c.increment);
        EXPECT_EQ(field.Position(), c.position);
        EXPECT_EQ(field.Text(), c.text);
    }
    EXPECT_FALSE(UpDown(form, "PercentageUpDown").Linked());

    // Lists a group's item texts in findChildren order and marks the checked one with " *".
    const auto items = [&](const char* group) {
        QStringList texts;
        for (const QRadioButton* item : Control<QGroupBox>(form, group).findChildren<QRadioButton*>())
            texts << item->text() + (item->isChecked() ? " *" : "");
        return texts;
    };
    // Titles are compared exactly, including their leading and trailing spaces.
    EXPECT_EQ(Control<QGroupBox>(form, "StartTimerRadioGroup").title(), " Test Start  ");
    EXPECT_EQ(items("StartTimerRadioGroup"),
              (QStringList{"1 - Fully manual *", "2 - Manually drop weightbasket / Autostart timer",
                           "3 - Fully Automatic - Drop basket at (rpm):", "4 - Basket initially down"}));
    EXPECT_EQ(Control<QGroupBox>(form, "WeightRadioGroup").title(), "Brake Weight Type");
    EXPECT_EQ(items("WeightRadioGroup"), (QStringList{"Weight in kg *", "% of bodyweight"}));

    auto& pedal = Control<QCheckBox>(form, "RestPedalCheckBox");
    EXPECT_EQ(pedal.text(), "Pedal while rest time");
    EXPECT_FALSE(pedal.isEnabled());
    EXPECT_FALSE(pedal.isChecked());
    EXPECT_EQ(LabelText(form, "CountLabel"), "0");
    EXPECT_EQ(LabelText(form, "WeightTypeLabel"), "kg");
    EXPECT_EQ(WeightColumnCaption(form), "Brake Weight [kg]");
    EXPECT_EQ(Control<QTreeView>(form, "BoutListView").model()->headerData(0, Qt::Horizontal).toString(), "Bout");
    EXPECT_EQ(Control<QTreeView>(form, "BoutListView").columnWidth(1), 160);
    EXPECT_TRUE(UpDown(form, "WorkloadUpDown").isVisible());
    EXPECT_FALSE(UpDown(form, "PercentageUpDown").isVisible());

    struct ButtonCase {
        const char* name;
        QString text;
        bool enabled;
    };
    // On a new protocol only Add and Close are usable. Edit and Remove wait for a selected bout,
    // and Save waits for at least one bout.
    for (const ButtonCase& c : {ButtonCase{"AddBitBtn", "Add", true}, ButtonCase{"UpdateBitBtn", "Edit", false},
                                ButtonCase{"RemoveBitBtn", "Remove", false}, ButtonCase{"SaveBitBtn", "Save", false},
                                ButtonCase{"CloseBitBtn", "Close", true}}) {
        EXPECT_EQ(Button(form, c.name).text(), c.text) << c.name;
        EXPECT_EQ(Button(form, c.name).isEnabled(), c.enabled) << c.name;
    }
    // Just opening the editor must raise no message.
    EXPECT_TRUE(recorder.Texts().empty());
}

TEST_F(ProtocolEditorTest, BoutsAreAddedEditedAndRemovedWithTheirNumbersAndCount)
{
    auto editor = OpenEditor();
    const QWidget& form = *editor;
    Control<QLineEdit>(form, "NameEdit").setText("Triple");
    EXPECT_FALSE(Button(form, "SaveBitBtn").isEnabled()); // a name but no bout

    // 7 kg 500 g, 8 kg 0 g and 9 kg 900 g become the weights 7.5, 8.0 and 9.9.
    AddBouts(form, {{7, 500}, {8, 0}, {9, 900}});
    EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 8.0", "3 9.9"}));
    EXPECT_EQ(LabelText(form, "CountLabel"), "3");
    EXPECT_TRUE(Button(form, "SaveBitBtn").isEnabled());

    SelectRow(form, 1);
    EXPECT_TRUE(Button(form, "UpdateBitBtn").isEnabled());
    EXPECT_TRUE(Button(form, "RemoveBitBtn").isEnabled());
    // Removing bout 2 renumbers the bout after it and clears the selection, which turns Edit and
    // Remove off again.
    Click(form, "RemoveBitBtn");
    EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 9.9"}));
    EXPECT_EQ(LabelText(form, "CountLabel"), "2");
    EXPECT_FALSE(Button(form, "UpdateBitBtn").isEnabled());
    EXPECT_FALSE(Button(form, "RemoveBitBtn").isEnabled());

    // Edit Bout opens at 7 kg 500 g whatever the bout weighs; one gram step up.
    SelectRow(form, 1);
    QString opened;
    // The handler is registered before the click because the click opens the dialog modally, and
    // the handler has to act on it while it is open.
    WhenModalIs<TEditBoutForm>([&opened](TEditBoutForm& dialog) {
        opened = UpDown(dialog, "WorkloadUpDown").Text() + " " + UpDown(dialog, "GramUpDown").Text();
        SaveScreenshot(dialog, "TEditBoutForm");
        // One gram step is 100 g, so OK stores 7.6 in place of the selected 9.9.
        UpDown(dialog, "GramUpDown").stepBy(1);
        Click(dialog, "OKBitBtn");
    });
    Click(form, "UpdateBitBtn");
    EXPECT_EQ(opened, "7 500");
    EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 7.6"}));

    // Cancel changes nothing.
    WhenModalIs<TEditBoutForm>([](TEditBoutForm& dialog) {
        // Three kilogram steps are made inside the dialog so that there is a real change for
        // Cancel to discard.
        UpDown(dialog, "WorkloadUpDown").stepBy(3);
        Click(dialog, "CancelBitBtn");
    });
    Click(form, "UpdateBitBtn");
    EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 7.6"}));

    // Removing every bout disables Save again.
    for (int row : {1, 0}) {
        // Row 1 is removed first so that row 0 still exists for the second removal.
        SelectRow(form, row);
        Click(form, "RemoveBitBtn");
    }
    EXPECT_EQ(LabelText(form, "CountLabel"), "0");
    EXPECT_FALSE(Button(form, "SaveBitBtn").isEnabled());
}

TEST_F(ProtocolEditorTest, PercentModeTakesTenthsFromTheUpDownAndRefusesUnreadableText)
{
    auto editor = OpenEditor();
    const QWidget& form = *editor;
    AddBouts(form, {{7, 500}});
    // Item 1 of the weight group is the percent choice, and it relabels the unit label and the
    // weight column.
    ChooseItem(form, "WeightRadioGroup", 1);
    EXPECT_EQ(LabelText(form, "WeightTypeLabel"), "% of bodyweight");
    EXPECT_EQ(WeightColumnCaption(form), "Brake Weight [%]");
    EXPECT_EQ(Rows(form), QStringList{"1 7.5"}); // kept as it was, not converted
    for (const char* name : {"WorkloadUpDown", "GramUpDown", "GramLabel"})
        EXPECT_FALSE(Control<QWidget>(form, name).isVisible()) << name;
    UpDownEdit& percentage = UpDown(form, "PercentageUpDown");
    EXPECT_TRUE(percentage.isVisible());

    // An arrow writes the position as a number; typed text is kept as typed.
    percentage.stepBy(1);
    // Position 75 plus one step is 76 tenths, written as 7.6.
    EXPECT_EQ(percentage.Text(), "7.6");
    TypeAndLeave(percentage, "12.34");
    // "12.34" becomes 123 tenths while the text keeps both decimals. Add takes the position, so
    // the new bout is 12.3.
    EXPECT_EQ(percentage.Position(), 123);
    EXPECT_EQ(percentage.Text(), "12.34");
    Click(form, "AddBitBtn");
    EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 12.3"}));

    // Not a number: red and no Add; leaving takes 7.5; a number again mends it.
    QLineEdit& edit = Control<QLineEdit>(form, "PercentageEdit");
    TypeAndLeave(percentage, "12,5");
    EXPECT_FALSE(Button(form, "AddBitBtn").isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::red));
    // Leaving the field with text that is not a number sets the position back to 75, shown as 7.5.
    EXPECT_EQ(percentage.Position(), 75);
    TypeAndLeave(percentage, "5000");
    EXPECT_TRUE(Button(form, "AddBitBtn").isEnabled());
    EXPECT_NE(edit.palette().color(QPalette::Base), QColor(Qt::red));
    EXPECT_EQ(percentage.Position(), 1000); // kept within its range
    SaveScreenshot(*editor, "TProtocolEditorForm-percent");

    // Back to kilograms: the column is relabelled, the numbers stay.
    ChooseItem(form, "WeightRadioGroup", 0);
    // Switching back relabels the caption only. The stored numbers are not converted.
    EXPECT_EQ(WeightColumnCaption(form), "Brake Weight [kg]");
    EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 12.3"}));

    // The Edit Bout dialog of a percent protocol offers the percentage.
    ChooseItem(form, "WeightRadioGroup", 1);
    SelectRow(form, 0);
    WhenModalIs<TEditBoutForm>([](TEditBoutForm& dialog) {
        EXPECT_EQ(LabelText(dialog, "WeightTypeLabel"), "% of bodyweight");
        EXPECT_FALSE(UpDown(dialog, "WorkloadUpDown").isVisibleTo(&dialog));
        UpDownEdit& field = UpDown(dialog, "PercentageUpDown");
        EXPECT_TRUE(field.isVisibleTo(&dialog));
        // In the dialog the edit is read-only, so only the arrows change it. Starting from 75,
        // five steps down give 70, shown as 7.0.
        EXPECT_TRUE(field.EditReadOnly());
        EXPECT_EQ(field.Text(), "7.5");
        field.stepBy(-5);
        EXPECT_EQ(field.Text(), "7.0");
        Click(dialog, "OKBitBtn");
    });
    Click(form, "UpdateBitBtn");
    EXPECT_EQ(Rows(form), (QStringList{"1 7.0", "2 12.3"}));
}

TEST_F(ProtocolEditorTest, RestArrowsSwitchPedallingAndKeepItsTick)
{
    auto editor = OpenEditor();
    const QWidget& form = *editor;
    UpDownEdit& rest = UpDown(form, "RestDurationUpDown");
    auto& pedal = Control<QCheckBox>(form, "RestPedalCheckBox");
    // Moving the rest time from 0 to 1 enables the pedal box. Going back to 0 disables it again,
    // but the box keeps the tick set in between.
    rest.stepBy(1);
    EXPECT_TRUE(pedal.isEnabled());
    pedal.setChecked(true);
    rest.stepBy(-1);
    EXPECT_FALSE(pedal.isEnabled());
    EXPECT_TRUE(pedal.isChecked());
}

TEST_F(ProtocolEditorTest, SaveStoresANewProtocolWithExactlyTheEditedValues)
{
    auto editor = OpenEditor();
    const QWidget& form = *editor;
    Control<QLineEdit>(form, "NameEdit").setText("Sprint");
    Control<QLineEdit>(form, "CreatorEdit").setText("korvel"); // only the exact name is reserved
    Control<QPlainTextEdit>(form, "InfoMemo").setPlainText("Two lines\nof notes");
    // Item 2 is the third choice, "Fully Automatic", and it is stored below as StartType 2.
    ChooseItem(form, "StartTimerRadioGroup", 2);
    UpDown(form, "RpmUpDown").SetPosition(85);
    // Duration starts at 30, so five steps down give 25. Rest starts at 0, so 45 steps up give 45.
    UpDown(form, "DurationUpDown").stepBy(-5);
    UpDown(form, "RestDurationUpDown").stepBy(45);
    Control<QCheckBox>(form, "RestPedalCheckBox").setChecked(true);
    AddBouts(form, {{7, 500}, {10, 0}});
    SaveScreenshot(*editor, "TProtocolEditorForm");

    Click(form, "SaveBitBtn");
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.Texts().empty()); // a new protocol is never asked about tests
    ASSERT_EQ(db.Manager().GetProtocols().size(), 1u);
    const CQelProtocol* saved = editor->SavedProtocol();
    // The saved protocol is the manager's own entry, which the editor hands back after storing it.
    ASSERT_EQ(saved, &db.Manager().GetProtocols().front());
    EXPECT_EQ(saved->GetBrakeWeights(), (std::vector<double>{7.5, 10.0}));

    EXPECT_EQ(Stored("Creator || '|' || Information", "Sprint"), "korvel|Two lines\nof notes");
    // Expected values: brake type 0 for kilograms, 2 bouts, work time 25, rest time 45, RestType 1
    // from the ticked pedal box, start type 2 and 85 rpm.
    EXPECT_EQ(Stored("BrakeType || ' ' || Bouts || ' ' || WorkTime || ' ' || RestTime || ' ' || RestType || ' ' "
                     "|| StartType || ' ' || RPMForAutoStart",
                     "Sprint"),
              "0 2 25 45 1 2 85");
    // The weights are stored together as one blob and compared as hex text, so the exact stored
    // bytes are checked.
    EXPECT_EQ(Stored("hex(BrakeWeights)", "Sprint"), "0000000000001E40" "0000000000002440");
}

TEST_F(ProtocolEditorTest, EditingWorksOnACopyThatOnlySaveStores)
{
    // The stored protocol is given rest time 60, rest type 1 and brake type 1 before the editor
    // opens on it.
    CQelProtocol& cached = db.AddProtocol("Wingate", {7.5, 8.5});
    db.EditProtocol(cached, [](CQelProtocol& edited) {
        edited.SetRestTime(60);
        edited.SetRestType(1);
        edited.SetBrakeType(1);
    });

    {
        auto editor = OpenEditor(&cached);
        const QWidget& form = *editor;
        EXPECT_EQ(Control<QLineEdit>(form, "NameEdit").text(), "Wingate");
        EXPECT_EQ(Rows(form), (QStringList{"1 7.5", "2 8.5"}));
        EXPECT_EQ(LabelText(form, "WeightTypeLabel"), "% of bodyweight");
        EXPECT_EQ(UpDown(form, "RestDurationUpDown").Position(), 60);
        // Ticked as stored; only the rest arrows switch it on.
        EXPECT_TRUE(Control<QCheckBox>(form, "RestPedalCheckBox").isChecked());
        EXPECT_FALSE(Control<QCheckBox>(form, "RestPedalCheckBox").isEnabled());
        EXPECT_TRUE(Button(form, "SaveBitBtn").isEnabled());

        // These edits change only the editor's copy. Close rejects the dialog, so both the cached
        // object and the file keep two bouts and the old name.
        Control<QLineEdit>(form, "NameEdit").setText("Changed");
        SelectRow(form, 0);
        Click(form, "RemoveBitBtn");
        Click(form, "CloseBitBtn");
        EXPECT_EQ(editor->result(), QDialog::Rejected);
    }
    EXPECT_EQ(cached.GetName(), "Wingate");
    EXPECT_EQ(cached.GetBrakeWeights(), (std::vector<double>{7.5, 8.5}));
    EXPECT_EQ(Stored("Bouts", "Wingate"), "2");

    auto editor = OpenEditor(&cached);
    const QWidget& form = *editor;
    SelectRow(form, 0);
    Click(form, "RemoveBitBtn");
    Click(form, "SaveBitBtn");
    // Save writes the copy back into the cached object and keeps its ID. The row is updated in
    // place, so the manager still holds a single protocol.
    EXPECT_EQ(cached.GetBrakeWeights(), std::vector<double>{8.5});
    EXPECT_EQ(cached.GetID(), editor->SavedProtocol()->GetID());
    EXPECT_EQ(Stored("Bouts || ' ' || BrakeType || ' ' || RestType", "Wingate"), "1 1 1");
    EXPECT_EQ(db.Manager().GetProtocols().size(), 1u);
}

// Another running copy removed the protocol being edited, stored another one
// that took its ID and rode tests with it. Save asks nothing about those
// tests and writes nothing over that protocol: the edited one is stored
// again, and the user is told.
TEST_F(ProtocolEditorTest, SavingAProtocolAnotherCopyRemovedStoresItAgainAndLeavesTheNewerOneAlone)
{
    CQelProtocol& sprint = db.AddProtocol("Double sprint", {7.5, 10});
    db.AddPerson("Anna", "Berg");
    {
        // A second data manager on the same file acts like another running copy of the program.
        auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
        ASSERT_TRUE(database->Open(db.File().PathText()));
        CQelBDataManager other(std::move(database));
        // The second manager deletes its only protocol, the sprint. The protocol it adds next must
        // take the freed ID, which is asserted below.
        ASSERT_TRUE(other.DeleteProtocol(other.GetProtocols().front()));
        CQelProtocol lab;
        lab.SetName("Other lab");
        lab.SetBrakeWeights({5, 5, 5, 5});
        lab.SetWorkTime(60);
        CQelProtocol* stored = other.AddProtocol(lab);
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->GetID(), sprint.GetID());
        // The test belongs to the person added above, the first person of the first group, and it
        // points at the newer protocol.
        CQelTest test(&other.GetGroups().front().GetPersons().front());
        test.SetProtocol(stored);
        ASSERT_NE(other.AddTest(test), nullptr);
    }

    auto editor = OpenEditor(&sprint);
    const QWidget& form = *editor;
    Control<QLineEdit>(form, "NameEdit").setText("Double sprint 2");
    Click(form, "SaveBitBtn");

    EXPECT_TRUE(recorder.Questions().empty());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    // The newer protocol keeps ID 1, its four bouts, its work time of 60 and its one test.
    EXPECT_EQ(Stored("ID || ' ' || Bouts || ' ' || WorkTime", "Other lab"), "1 4 60");
    EXPECT_EQ(db.File().QueryInt("SELECT COUNT(*) FROM KorvelQVXTests WHERE ProtocolID = 1"), 1);
    // The edited protocol is stored under the new ID 2 with its two bouts and the default work
    // time of 30. The same cached object now carries that ID and the new name.
    EXPECT_EQ(Stored("ID || ' ' || Bouts || ' ' || WorkTime", "Double sprint 2"), "2 2 30");
    EXPECT_EQ(editor->SavedProtocol(), &sprint);
    EXPECT_EQ(sprint.GetID(), 2);
    EXPECT_EQ(sprint.GetName(), "Double sprint 2");
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_EQ(recorder.Texts()[0],
              "The protocol 'Double sprint' had been removed from the database by another user of the file while "
              "this copy of the program still worked with it.\n\nSo that the changes are not written over another "
              "protocol, the protocol 'Double sprint 2' has been stored again with them.");
}

TEST_F(ProtocolEditorTest, ReservedCreatorAndUsedProtocolsAskBeforeAnythingIsStored)
{
    CQelProtocol& used = db.AddProtocol("Used", {7.5});
    // Two stored tests use this protocol, so saving changes to it must ask first.
    db.AddTests(db.AddPerson("Anna", "Berg"), &used, 2);

    auto editor = OpenEditor(&used);
    const QWidget& form = *editor;
    Control<QLineEdit>(form, "NameEdit").setText("Renamed");
    Control<QLineEdit>(form, "CreatorEdit").setText("Korvel");
    // The reserved creator is refused before any question is asked. Only the message appears, and
    // the editor stays open.
    Click(form, "SaveBitBtn");
    EXPECT_EQ(recorder.Texts(),
              std::vector<std::string>{
                  "Creator name \"Korvel\" is reserved for default protocols. Please use another creator name."});
    EXPECT_TRUE(editor->isVisible());

    // The question about existing tests: Cancel keeps everything as it was.
    recorder.Clear();
    Control<QLineEdit>(form, "CreatorEdit").setText("Lab");
    // The scripted answer is given to the next question the editor asks.
    recorder.ScriptAnswers({Answer::Cancel});
    Click(form, "SaveBitBtn");
    ASSERT_EQ(recorder.Questions().size(), 1u);
    const Question question = recorder.Questions()[0];
    EXPECT_EQ(question.text, "Are you sure that you want to modify a protocol that has existing tests in the database?");
    EXPECT_EQ(question.buttons, QuestionButtons::OkCancel);
    EXPECT_EQ(question.icon, NoticeIcon::None);
    EXPECT_EQ(question.caption, "Korvel QVX");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(used.GetName(), "Used");
    // After Cancel nothing is stored and the cached name is unchanged.
    EXPECT_EQ(Stored("COUNT(*)", "Renamed"), "0");

    recorder.ScriptAnswers({Answer::Ok});
    // Answering Ok lets the rename through, and it is stored once under the new name.
    Click(form, "SaveBitBtn");
    EXPECT_EQ(used.GetName(), "Renamed");
    EXPECT_EQ(Stored("COUNT(*)", "Renamed"), "1");
}

TEST_F(ProtocolEditorTest, TextsTheDatabaseCannotHoldAreRefusedByName)
{
    auto editor = OpenEditor();
    const QWidget& form = *editor;
    // The name contains a non-ASCII character. Save must refuse with a message that mentions the
    // name, store no protocol and leave the editor open.
    Control<QLineEdit>(form, "NameEdit").setText("Sprint \u0141");
    AddBouts(form, {{7, 500}});
    Click(form, "SaveBitBtn");
    ASSERT_EQ(recorder.Texts().size(), 1u);
    EXPECT_NE(recorder.Texts()[0].find("name"), std::string::npos);
    EXPECT_TRUE(db.Manager().GetProtocols().empty());
    EXPECT_TRUE(editor->isVisible());
}

} // namespace
