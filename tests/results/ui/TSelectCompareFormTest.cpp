/*
 * Checks the comparison options dialog against tests built on the spot: which entries its protocol
 * combo box offers for a mix of protocols, which date range and filter state it starts with, and
 * what exec returns for each way of closing it. A local Fixture owns the protocols and tests, and
 * the form is built from Fixture::Pointers, so the fixture must outlive the form. Entries reads
 * the combo box back by object name so that whole lists can be compared.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <deque>
#include <functional>

#include "CQelProtocol.h"
#include "CQelTest.h"
#include "ModalDriver.h"
#include "QtWait.h"
#include "TSelectCompareForm.h"

namespace {

// Protocols by number of bouts and tests of them (null: no protocol).
struct Fixture {
    // Deques rather than vectors: emplace_back on a deque never moves the existing elements, so
    // protocol pointers already stored in tests stay valid.
    std::deque<CQelProtocol> protocols;
    std::deque<CQelTest> tests;

    // The bout count is the number of brake weights, all 7.5; for example, bouts 3 gives {7.5,
    // 7.5, 7.5}.
    const CQelProtocol* Protocol(const std::string& name, int bouts)
    {
        CQelProtocol& p = protocols.emplace_back();
        p.SetName(name);
        p.SetBrakeWeights(std::vector<double>(std::size_t(bouts), 7.5));
        return &p;
    }
    // A null protocol makes a test without a protocol, which the cases expect to add the Anaerobic
    // entry.
    void Test(const CQelProtocol* protocol, double created)
    {
        CQelTest& t = tests.emplace_back();
        t.SetProtocol(protocol);
        t.SetCreated(created);
    }
    // Pointers in insertion order, valid only while this fixture lives.
    std::vector<const CQelTest*> Pointers() const
    {
        std::vector<const CQelTest*> list;
        for (const CQelTest& t : tests)
            list.push_back(&t);
        return list;
    }
};

QStringList Entries(TSelectCompareForm& form)
{
    auto* combo = form.findChild<QComboBox*>("ProtocolComboBox");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

TEST(TSelectCompareFormTest, EntriesFollowTheProtocolsOfTheTests)
{
    struct Case {
        // The expected lists put group entries first in a fixed order (Anaerobic for a test
        // without a protocol, then repeated sprint, where zero bouts also falls, then single
        // bout), followed by protocols in order of first appearance.
        std::vector<int> bouts; // -1: no protocol; tests of equal counts share a protocol
        QStringList entries;
    };
    const Case cases[] = {
        {{1, 1}, {"All Single Bout Protocols", "P1"}},
        {{-1, 3, 3}, {"Anaerobic", "All Repeated Sprint Protocols", "P3"}},
        {{0}, {"All Repeated Sprint Protocols", "P0"}},
        {{3, -1, 1}, {"Anaerobic", "All Repeated Sprint Protocols", "All Single Bout Protocols", "P3", "P1"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::map<int, const CQelProtocol*> byBouts;
        for (int b : c.bouts) {
            // Only the first test with a given count creates a protocol, so {1, 1} yields the
            // single entry P1.
            if (b >= 0 && !byBouts.count(b))
                byBouts[b] = f.Protocol('P' + std::to_string(b), b);
            f.Test(b < 0 ? nullptr : byBouts[b], 41459.5);
        }
        TSelectCompareForm form(nullptr, f.Pointers());
        EXPECT_EQ(Entries(form), c.entries);
        EXPECT_EQ(form.findChild<QComboBox*>("ProtocolComboBox")->currentIndex(), 0);
        // Index 0 is a group entry, not one protocol, so no protocol is selected.
        EXPECT_EQ(form.GetSelectedProtocol(), nullptr);

        auto* combo = form.findChild<QComboBox*>("ProtocolComboBox");
        combo->setCurrentIndex(combo->count() - 1);
        // The last entry is the protocol of the final count; for example, {3, -1, 1} ends with P1,
        // held in byBouts[1].
        EXPECT_EQ(form.GetSelectedProtocol(), byBouts[c.bouts.back() < 0 ? c.bouts.front() : c.bouts.back()]);
        EXPECT_EQ(form.GetSelectedText(), combo->currentText().toStdString());
    }
}

TEST(TSelectCompareFormTest, DatesRunFromTheFirstTestsDayToTheEndOfTheLastOnes)
{
    Fixture f;
    f.Test(nullptr, 41460.75); // 5.7.2013 18:00
    f.Test(nullptr, 41459.25); // 4.7.2013 06:00
    TSelectCompareForm form(nullptr, f.Pointers());
    EXPECT_EQ(form.windowTitle(), "Comparison Options");
    // Begin is the day of the earliest test, whatever the order of adding, and end is the day of
    // the latest test plus kEndOfDay.
    EXPECT_EQ(form.GetBeginDate(), 41459.0);
    EXPECT_EQ(form.GetEndDate(), 41460.0 + TSelectCompareForm::kEndOfDay);
    EXPECT_TRUE(form.IsDateFilterOn());

    auto* check = form.findChild<QCheckBox*>("DateCheckBox");
    // Unticking turns the filter off and disables both date pickers.
    check->click();
    EXPECT_FALSE(form.IsDateFilterOn());
    EXPECT_FALSE(form.findChild<QDateEdit*>("BeginDateTimePicker")->isEnabled());
    EXPECT_FALSE(form.findChild<QDateEdit*>("EndDateTimePicker")->isEnabled());
    form.show();
    SaveScreenshot(form, "select-compare-form");
}

// exec returns 1 for Compare and 2 for Close and for the close box alike.
TEST(TSelectCompareFormTest, CompareGivesOneAndCloseOrTheCloseBoxTwo)
{
    struct Case {
        const char* how;
        std::function<void(TSelectCompareForm&)> act;
        int result;
    };
    auto click = [](const char* button) {
        return [button](TSelectCompareForm& form) { form.findChild<QPushButton*>(button)->click(); };
    };
    const Case cases[] = {
        {"Compare", click("CompareButton"), 1},
        {"Close", click("CloseButton"), 2},
        {"close box", [](TSelectCompareForm& form) { form.close(); }, 2},
    };
    Fixture f;
    f.Test(nullptr, 41459.5);
    for (const Case& c : cases) {
        // A new form for each case, since each action closes it.
        TSelectCompareForm form(nullptr, f.Pointers());
        // exec blocks until the form closes, so the action is queued to run once the form is
        // modal.
        WhenModalIs<TSelectCompareForm>(c.act);
        EXPECT_EQ(form.exec(), c.result) << c.how;
    }
}
