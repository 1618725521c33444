/*
 * Tests the person and group edit dialogs by running their controllers for real. Each test queues
 * a handler with WhenModalIs, which reads and changes the open dialog's controls, then calls Run
 * and checks what was copied back onto the person or group. RunPerson sets the unit system first
 * and presses OK after the handler, unless the handler already closed the dialog, so cancel paths
 * close it themselves. Messages the dialog raises are counted through the fixture's notes.
 * UrlCatcher takes a URL scheme for its lifetime, so the mail button's URL is recorded and nothing
 * opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>

#include "AppFixture.h"
#include "CQelEditGroupCtrl.h"
#include "CQelEditPersonCtrl.h"
#include "ModalDriver.h"
#include "QtWait.h"
#include "Settings.h"
#include "TEditGroupForm.h"
#include "TEditPersonForm.h"

// Takes the URLs the desktop would open, in place of a mail program.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // The handler is registered by the slot's name, so Open must stay a slot with this exact name.
    // That is why the class needs Q_OBJECT and the moc include at the end of the file.
    explicit UrlCatcher(const QString& scheme) : scheme_(scheme) { QDesktopServices::setUrlHandler(scheme, this, "Open"); }
    // Unregistering keeps a later test's URLs from being sent to a destroyed object.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
    // Every URL handed over, in order of arrival. Tests clear it between cases.
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }

private:
    // Kept so the destructor removes the same scheme the constructor registered.
    QString scheme_;
};

namespace {

// Types text as a keyboard would deliver it, letters outside ASCII too.
void Type(QWidget& widget, const QString& text)
{
    // Each QChar is sent as a press and release with key code 0 and the character as text, so the
    // widget sees typed text rather than a named key. sendEvent delivers at once, so the text is
    // in place when this returns.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

// findChild searches the whole widget tree by object name. A missing control throws with its name,
// so a renamed control fails with a readable message instead of a null dereference.
template <class T>
T& Find(QWidget& form, const char* name)
{
    T* widget = form.findChild<T*>(QLatin1String(name));
    if (widget == nullptr)
        throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

class PersonEditorTest : public AppFixture {
protected:
    // Runs the person dialog on the person; `act` works the open dialog and
    // then OK is pressed (unless `act` closed it itself).
    bool RunPerson(CQelPerson& person, bool metric, const std::function<void(QDialog&)>& act, bool isNew = false)
    {
        // 1 selects metric and 2 imperial, as the label test's expectations show.
        Settings::Instance().SetSI(metric ? 1 : 2);
        CQelEditPersonCtrl ctrl;
        // The handler is queued before Run because Run blocks in the dialog's modal loop. The
        // handler then runs from inside that loop.
        WhenModalIs<QDialog>([&act](QDialog& dialog) {
            act(dialog);
            // When act already rejected or cancelled the dialog, OK is not pressed on a hidden
            // dialog.
            if (dialog.isVisible())
                Find<QPushButton>(dialog, "OKBitBtn").click();
        });
        // True when OK was accepted and false when the dialog was cancelled or rejected, as the
        // tests below expect.
        return ctrl.Run(&person, isNew);
    }

    // A baseline person with height in centimetres and weight in grams. The round trips store
    // 72500 and show 72 in the kilogram box.
    CQelPerson Person(int height, int weight)
    {
        CQelPerson person;
        person.SetFirstName("Anna");
        person.SetLastName("Berg");
        person.SetHeight(height);
        person.SetWeight(weight);
        person.SetSex("M");
        person.SetCountry("Finland");
        person.SetDateOfBirth(30000.0);
        return person;
    }
};

// One round trip through the dialog. Height is in cm and weight in g before and after. The shown
// values are what the spin boxes hold: feet and inches in imperial, with shownInches unused in
// metric.
struct RoundTrip {
    const char* name;
    bool metric;
    int height, weight;             // stored before
    int shownHeight, shownInches, shownWeight;
    int typedHeight, typedInches, typedWeight; // -1: left alone
    int storedHeight, storedWeight;
};

// Example rows: 175 cm shows as 5 ft 9 in. 159 lb is stored as 72000 g and 160 lb as 72500 g. 6 ft
// 0 in is stored as 183 cm. Rows that leave a value alone get back the exact grams even though the
// display is rounded, for example 72499 g shown as 160 lb.
const RoundTrip kRoundTrips[] = {
    {"metric unchanged keeps the grams", true, 175, 72500, 175, 0, 72, -1, -1, -1, 175, 72500},
    {"imperial unchanged keeps cm and g", false, 175, 72499, 5, 9, 160, -1, -1, -1, 175, 72499},
    {"imperial 182 cm is six feet", false, 182, 70000, 6, 0, 154, -1, -1, -1, 182, 70000},
    {"metric weight typed in kilograms", true, 175, 72500, 175, 0, 72, -1, -1, 80, 175, 80000},
    {"metric height typed", true, 175, 72500, 175, 0, 72, 180, -1, -1, 180, 72500},
    {"imperial 159 lb is 72 kg", false, 175, 70000, 5, 9, 154, -1, -1, 159, 175, 72000},
    {"imperial 160 lb is 72.5 kg", false, 175, 70000, 5, 9, 154, -1, -1, 160, 175, 72500},
    {"imperial height typed", false, 175, 70000, 5, 9, 154, 6, 0, -1, 183, 70000},
};

} // namespace

TEST_F(PersonEditorTest, HeightAndWeightRoundTrip)
{
    // All rows run in one test. SCOPED_TRACE tags each failure with the row's name.
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        CQelPerson person = Person(c.height, c.weight);
        int shownHeight = 0, shownInches = 0, shownWeight = 0;
        ASSERT_TRUE(RunPerson(person, c.metric, [&](QDialog& dialog) {
            auto& height = Find<QSpinBox>(dialog, "HeightUpDown");
            auto& inches = Find<QSpinBox>(dialog, "InchUpDown");
            auto& weight = Find<QSpinBox>(dialog, "WeightUpDown");
            shownHeight = height.value();
            shownInches = inches.value();
            shownWeight = weight.value();
            // The inches box exists in both unit systems but is shown only in imperial.
            EXPECT_EQ(inches.isVisible(), !c.metric);
            // A value of -1 leaves the box untouched, which is how the rows check that unedited
            // fields are not rewritten from their rounded display.
            if (c.typedHeight >= 0)
                height.setValue(c.typedHeight);
            if (c.typedInches >= 0)
                inches.setValue(c.typedInches);
            if (c.typedWeight >= 0)
                weight.setValue(c.typedWeight);
        }));
        EXPECT_EQ(shownHeight, c.shownHeight);
        // In metric the inches box is hidden, so its value is not checked.
        if (!c.metric) {
            EXPECT_EQ(shownInches, c.shownInches);
        }
        EXPECT_EQ(shownWeight, c.shownWeight);
        EXPECT_EQ(person.GetHeight(), c.storedHeight);
        EXPECT_EQ(person.GetWeight(), c.storedWeight);
    }
}

TEST_F(PersonEditorTest, UnitLabelsFollowTheSettings)
{
    for (bool metric : {true, false}) {
        CQelPerson person = Person(175, 70000);
        QString heightLabel, weightLabel;
        RunPerson(person, metric, [&](QDialog& dialog) {
            heightLabel = Find<QLabel>(dialog, "HeightLabel").text();
            weightLabel = Find<QLabel>(dialog, "WeightLabel").text();
            SaveScreenshot(dialog, metric ? "TEditPersonForm-metric" : "TEditPersonForm-imperial");
        });
        EXPECT_EQ(heightLabel, metric ? "Height [cm]" : "Height [ft, in]");
        EXPECT_EQ(weightLabel, metric ? "Weight [kg]" : "Weight [lb]");
    }
}

// All text fields are read before anything is edited. The multi-line memo, untouched here, must
// come back with its newline, and the birth date must come back unchanged.
TEST_F(PersonEditorTest, EveryFieldGoesInAndComesBack)
{
    CQelPerson person = Person(175, 70000);
    person.SetStreetAddress("Main Street 1");
    person.SetPostCode("00100");
    person.SetTown("Oulu");
    person.SetPhone("+358 1");
    person.SetEMail("anna@example.org");
    person.SetAdditionalInfo("left-handed\nsprinter");
    QStringList shown;
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        for (const char* name : {"FirstNameEdit", "LastNameEdit", "AddressEdit", "PostCodeEdit", "TownEdit",
                                 "PhoneEdit", "EmailEdit"})
            shown << Find<QLineEdit>(dialog, name).text();
        shown << Find<QPlainTextEdit>(dialog, "AddInfoMemo").toPlainText();
        shown << Find<QComboBox>(dialog, "CountryComboBox").currentText();
        Find<QLineEdit>(dialog, "TownEdit").setText("Turku");
        Find<QRadioButton>(dialog, "FemaleRadioButton").setChecked(true);
    }));
    EXPECT_EQ(shown, QStringList({"Anna", "Berg", "Main Street 1", "00100", "Oulu", "+358 1", "anna@example.org",
                                  "left-handed\nsprinter", "Finland"}));
    EXPECT_EQ(person.GetTown(), "Turku");
    EXPECT_EQ(person.GetSex(), "F");
    EXPECT_EQ(person.GetAdditionalInfo(), "left-handed\nsprinter");
    EXPECT_EQ(person.GetDateOfBirth(), 30000.0);
}

// A lowercase code still checks the female button, and saving writes the code back in upper case.
TEST_F(PersonEditorTest, SexCodeIsReadInEitherCaseAndStoredUpperCase)
{
    for (const char* code : {"f", "F"}) {
        CQelPerson person = Person(175, 70000);
        person.SetSex(code);
        bool female = false;
        ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
            female = Find<QRadioButton>(dialog, "FemaleRadioButton").isChecked();
        }));
        EXPECT_TRUE(female) << code;
        EXPECT_EQ(person.GetSex(), "F");
    }
}

// A country missing from the list leaves the combo box with no selection (index -1). An edit to
// another field must not overwrite the stored country. A second run that picks a listed country
// then replaces it.
TEST_F(PersonEditorTest, CountryOutsideTheListSurvivesAnEditElsewhere)
{
    CQelPerson person = Person(175, 70000);
    person.SetCountry("Atlantis");
    int index = 0;
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        index = Find<QComboBox>(dialog, "CountryComboBox").currentIndex();
        Find<QLineEdit>(dialog, "PhoneEdit").setText("123");
    }));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(person.GetCountry(), "Atlantis");

    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        auto& box = Find<QComboBox>(dialog, "CountryComboBox");
        box.setCurrentIndex(box.findText("Sweden"));
    }));
    EXPECT_EQ(person.GetCountry(), "Sweden");
}

// The stored lowercase name matches the list entry, and the list's own spelling is shown.
TEST_F(PersonEditorTest, CountryIsFoundIgnoringCase)
{
    CQelPerson person = Person(175, 70000);
    person.SetCountry("finland");
    QString shown;
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        shown = Find<QComboBox>(dialog, "CountryComboBox").currentText();
    }));
    EXPECT_EQ(shown, "Finland");
}

// isNew is passed as true. Zero height and weight are replaced by 175 cm and 70 kg, the date
// picker starts at 1 January 1970, and the country comes from Settings.
TEST_F(PersonEditorTest, NewPersonGetsTheDefaults)
{
    CQelPerson person;
    person.SetHeight(0);
    person.SetWeight(0);
    int height = 0, weight = 0;
    QDate birth;
    QString country;
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        height = Find<QSpinBox>(dialog, "HeightUpDown").value();
        weight = Find<QSpinBox>(dialog, "WeightUpDown").value();
        birth = Find<QDateEdit>(dialog, "DateTimePicker").date();
        country = Find<QComboBox>(dialog, "CountryComboBox").currentText();
        Find<QLineEdit>(dialog, "FirstNameEdit").setText("Eva");
        Find<QLineEdit>(dialog, "LastNameEdit").setText("Lund");
    }, true));
    EXPECT_EQ(height, 175);
    EXPECT_EQ(weight, 70);
    EXPECT_EQ(birth, QDate(1970, 1, 1));
    EXPECT_EQ(country, QString::fromStdString(Settings::Instance().GetCountry()));
    EXPECT_EQ(person.GetHeight(), 175);
    EXPECT_EQ(person.GetWeight(), 70000);
    // With the picker's time of day, as every copy of the program stores a
    // new person: persons are matched between files on the exact value.
    EXPECT_EQ(person.GetDateOfBirth(), 25569.0 + 0.1768171181);

    // Even a rejected new person carries the default birth value afterwards, so it is written
    // before the dialog closes.
    CQelPerson cancelled;
    ASSERT_FALSE(RunPerson(cancelled, true, [](QDialog& dialog) { dialog.reject(); }, true));
    EXPECT_EQ(cancelled.GetDateOfBirth(), 25569.0 + 0.1768171181);
}

TEST_F(PersonEditorTest, APickedBirthDateCarriesThePickersTimeOfDay)
{
    // Picking a day sets the whole part of the stored value. The fraction stays the picker's
    // constant time of day.
    CQelPerson person = Person(175, 70000);
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        Find<QDateEdit>(dialog, "DateTimePicker").setDate(QDate(1970, 1, 2));
    }));
    EXPECT_DOUBLE_EQ(person.GetDateOfBirth(), 25570.0 + TEditPersonForm::kPickerTimeOfDay);
}

// With an empty first name, OK raises one information notice and keeps the dialog open. Cancel
// then discards the town edit as well, so nothing was copied before validation passed.
TEST_F(PersonEditorTest, MissingNameKeepsTheDialogOpen)
{
    CQelPerson person = Person(175, 70000);
    bool stillOpen = false;
    ASSERT_FALSE(RunPerson(person, true, [&](QDialog& dialog) {
        Find<QLineEdit>(dialog, "FirstNameEdit").clear();
        Find<QLineEdit>(dialog, "TownEdit").setText("Espoo");
        Find<QPushButton>(dialog, "OKBitBtn").click();
        stillOpen = dialog.isVisible();
        Find<QPushButton>(dialog, "CancelBitBtn").click();
    }));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(notes.Notices().size(), 1u);
    EXPECT_EQ(notes.Notices()[0].text, "Please enter both first and last name.");
    EXPECT_EQ(notes.Notices()[0].icon, NoticeIcon::Information);
    EXPECT_EQ(person.GetFirstName(), "Anna");
    EXPECT_EQ(person.GetTown(), "");
}

TEST_F(PersonEditorTest, NumberFieldsTakeOnlyDigits)
{
    CQelPerson person = Person(175, 70000);
    int height = 0, weight = 0;
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        auto& heightEdit = Find<QLineEdit>(dialog, "HeightEdit");
        auto& weightEdit = Find<QLineEdit>(dialog, "WeightEdit");
        heightEdit.setFocus();
        heightEdit.setCursorPosition(3);
        QTest::keyClicks(&heightEdit, "x-");
        QTest::keyClick(&heightEdit, Qt::Key_Backspace);
        weightEdit.setCursorPosition(2);
        QTest::keyClick(&weightEdit, Qt::Key_Backspace);
        QTest::keyClicks(&weightEdit, "a");
        height = Find<QSpinBox>(dialog, "HeightUpDown").value();
        weight = Find<QSpinBox>(dialog, "WeightUpDown").value();
    }));
    EXPECT_EQ(height, 175);
    EXPECT_EQ(weight, 70);
}

// The ö is accepted, while Ł in the name and the Cyrillic letter in the memo are dropped. Each
// refusal raises its own notice quoting the character, in the order typed.
TEST_F(PersonEditorTest, CharacterTheFileCannotHoldIsRefusedByName)
{
    CQelPerson person = Person(175, 70000);
    QString typed;
    ASSERT_TRUE(RunPerson(person, true, [&](QDialog& dialog) {
        auto& edit = Find<QLineEdit>(dialog, "LastNameEdit");
        edit.setFocus();
        edit.end(false);
        Type(edit, QString::fromUtf8("ö"));
        Type(edit, QString::fromUtf8("Ł"));
        typed = edit.text();
        auto& memo = Find<QPlainTextEdit>(dialog, "AddInfoMemo");
        memo.setFocus();
        Type(memo, QString::fromUtf8("ok\u0416"));
    }));
    EXPECT_EQ(typed, QString::fromUtf8("Bergö"));
    EXPECT_EQ(person.GetLastName(), "Bergö");
    EXPECT_EQ(person.GetAdditionalInfo(), "ok");
    ASSERT_EQ(notes.Notices().size(), 2u);
    EXPECT_NE(notes.Notices()[0].text.find("\"Ł\""), std::string::npos);
    EXPECT_NE(notes.Notices()[1].text.find("\"\u0416\""), std::string::npos);
}

// Edits made before reject, to the name and the weight box, do not reach the person.
TEST_F(PersonEditorTest, CancelLeavesThePersonAsItWas)
{
    CQelPerson person = Person(175, 72500);
    ASSERT_FALSE(RunPerson(person, true, [&](QDialog& dialog) {
        Find<QLineEdit>(dialog, "FirstNameEdit").setText("Other");
        Find<QSpinBox>(dialog, "WeightUpDown").setValue(90);
        dialog.reject();
    }));
    EXPECT_EQ(person.GetFirstName(), "Anna");
    EXPECT_EQ(person.GetWeight(), 72500);
}

// An empty address opens nothing and says nothing. Space and double quotes are percent-encoded in
// the URL while & and = stay as typed. An address with a line break opens nothing and raises one
// notice.
TEST_F(PersonEditorTest, MailButtonOpensTheAddressAsAMailtoUrl)
{
    UrlCatcher catcher("mailto");
    struct Case {
        const char* address;
        // nullptr means no URL may reach the catcher.
        const char* url; // nullptr: nothing opens
        bool message;
    };
    const Case cases[] = {
        {"", nullptr, false},
        {"anna@example.org", "mailto:anna@example.org", false},
        {"a b&c=\"x\"@example.org", "mailto:a%20b&c=%22x%22@example.org", false},
        {"anna@example.org\n--cc x", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        catcher.urls.clear();
        // Notices and URLs are cleared per case, so the counts below belong to this case only.
        notes.Clear();
        CQelPerson person = Person(175, 70000);
        person.SetEMail(c.address);
        RunPerson(person, true, [&](QDialog& dialog) { Find<QToolButton>(dialog, "MailBitBtn").click(); });
        if (c.url == nullptr) {
            EXPECT_TRUE(catcher.urls.isEmpty());
        } else {
            ASSERT_EQ(catcher.urls.size(), 1);
            EXPECT_EQ(catcher.urls[0].toEncoded(), QByteArray(c.url));
        }
        EXPECT_EQ(notes.Notices().size(), c.message ? 1u : 0u);
    }
}

// The first pass cancels and the second confirms, both making the same edits. The fields shown
// must match the original group both times, which proves the cancelled pass changed nothing. After
// the confirmed pass, the empty name and the new phone are stored and the untouched email is kept.
TEST_F(PersonEditorTest, GroupDialogCopiesEveryFieldOnlyWhenConfirmed)
{
    CQelGroup group;
    group.SetName("Sprinters");
    group.SetAdditionalInfo("Tuesdays");
    group.SetContactFirstName("Eva");
    group.SetContactLastName("Lund");
    group.SetContactPhone("555");
    group.SetContactEmail("eva@example.org");
    QStringList shown;
    for (bool confirm : {false, true}) {
        CQelEditGroupCtrl ctrl;
        // A new handler is queued for each pass, because each Run opens its own dialog.
        WhenModalIs<QDialog>([&](QDialog& dialog) {
            shown.clear();
            for (const char* name : {"NameEdit", "FNameEdit", "LNameEdit", "PhoneEdit", "EMailEdit"})
                shown << Find<QLineEdit>(dialog, name).text();
            shown << Find<QPlainTextEdit>(dialog, "AddInfoMemo").toPlainText();
            Find<QLineEdit>(dialog, "NameEdit").clear(); // an empty name is accepted
            Find<QLineEdit>(dialog, "PhoneEdit").setText("777");
            if (confirm)
                SaveScreenshot(dialog, "TEditGroupForm");
            Find<QPushButton>(dialog, confirm ? "OKBitBtn" : "CancelBitBtn").click();
        });
        EXPECT_EQ(ctrl.Run(&group), confirm);
        EXPECT_EQ(shown, QStringList({"Sprinters", "Eva", "Lund", "555", "eva@example.org", "Tuesdays"}));
        // Only the cancelled pass can check the name here. After the confirmed pass it is empty,
        // which is checked at the end.
        if (!confirm) {
            EXPECT_EQ(group.GetName(), "Sprinters");
        }
    }
    EXPECT_EQ(group.GetName(), "");
    EXPECT_EQ(group.GetContactPhone(), "777");
    EXPECT_EQ(group.GetContactEmail(), "eva@example.org");
}

#include "PersonEditorTest.moc"
