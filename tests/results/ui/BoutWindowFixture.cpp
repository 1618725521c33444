/*
 * Builds each bout-window test's world: a SQLite database on the fixture's own file behind a data
 * manager, one group with one stored person, and a test of that person on a named protocol.
 * Helpers then append bouts to that test, store the person's test settings and open analysis
 * windows on it. Every window is kept in windows until the fixture ends. The static helpers find a
 * window's child controls by object name and read text and background colours from its grid
 * models.
 */
#include "BoutWindowFixture.h"

#include <QApplication>
#include <QTableView>

#include "CQelDatabase_SQLite.h"
#include "CQelGroup.h"
#include "CQelTestSettings.h"
#include "FlywheelInertia.h"

BoutWindowFixture::BoutWindowFixture()
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    // EXPECT_TRUE does not stop the constructor, so a failed open is reported and the manager
    // still takes the database.
    EXPECT_TRUE(database->Open(file.PathText()));
    manager = std::make_unique<CQelBDataManager>(std::move(database));

    CQelGroup group;
    group.SetName("Sprint Team");
    // The person is built on the group that AddGroup answers, and person keeps the pointer
    // AddPerson answers, which tests then change before opening a window.
    CQelGroup* storedGroup = manager->AddGroup(group);
    CQelPerson stored(storedGroup);
    stored.SetFirstName("J\u00fcrgen");
    stored.SetLastName("Meyer");
    stored.SetSex("M");
    stored.SetHeight(180);
    stored.SetWeight(76000);
    stored.SetDateOfBirth(32874.0); // 1.1.1990
    person = manager->AddPerson(stored);

    protocol.SetName("RSA 6x30");
    test.SetPerson(person);
    test.SetProtocol(&protocol);
    test.SetCreated(kCreated);
    test.SetSupervisor("Dr. Smith");
    test.SetAdditionalInfo("Warm-up 10 min");
    test.SetPersonWeight(75500);
    test.SetTestDuration(30);
    SetFlywheelInertia(SprintSetup{}.Inertia);
    host.show();
}

BoutWindowFixture::~BoutWindowFixture() = default;

std::vector<GeneratedBout> BoutWindowFixture::AddBouts(const std::vector<float>& brakeKgs,
                                                       int duration, int magnets)
{
    test.SetTestDuration(duration);
    const SprintSetup setup{5, magnets};
    // The first bout starts at kCreated; each later call starts 180 s after the last bout was
    // created, written in days (180 / 86400 ≈ 0.00208), so bouts keep their creation order across
    // calls.
    const double start = test.GetBouts().empty()
                             ? kCreated
                             : test.GetBouts().back().GetCreated() + 180.0 / (24 * 60 * 60);
    return AddGeneratedBouts(test, setup, SprintPlans(brakeKgs, duration), start);
}

void BoutWindowFixture::AddFailedBout(float brakeKg, int duration)
{
    CQelBout bout;
    bout.SetBrakeWeight(brakeKg);
    bout.SetDuration(duration);
    // The tests rely on this bout showing "-" in every result column while the bouts around it are
    // analysed.
    bout.SetFlyWheelLog({100, -1});
    bout.SetCreated(kCreated);
    test.AddBout(bout);
}

void BoutWindowFixture::StoreSettings(int seatHeight, int startFoot)
{
    CQelTestSettings settings(person);
    settings.SetSeatHeight(seatHeight);
    settings.SetStartFoot(startFoot);
    // ASSERT_TRUE returns only from this helper, so a failed store ends the call here but not the
    // calling test.
    ASSERT_TRUE(manager->AddTestSettings(settings));
}

TBoutAnalysisForm& BoutWindowFixture::Open(bool metric, bool show)
{
    // Keeping each window in windows keeps the returned reference valid for the test's life;
    // windows is the last member, so the windows are destroyed before host, test and manager.
    windows.push_back(std::make_unique<TBoutAnalysisForm>(test, metric, *manager));
    TBoutAnalysisForm& window = *windows.back();
    window.LendCommandsTo(&host);
    if (show) {
        window.ShowBelow(nullptr);
        // Processing events lets the shown window lay itself out and draw its graphs before the
        // caller inspects it.
        QApplication::processEvents();
    }
    return window;
}

QCPGraph& BoutWindowFixture::Series(QWidget& window, const char* name)
{
    return Child<QCPGraph>(window, name);
}

QAbstractItemModel& BoutWindowFixture::GridModel(QWidget& window, const char* name)
{
    return *Child<QTableView>(window, name).model();
}

QString BoutWindowFixture::Text(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

QColor BoutWindowFixture::Background(const QAbstractItemModel& model, int row, int column)
{
    // A cell with no background role gives an invalid QColor, which never equals white or either
    // mark colour.
    return model.data(model.index(row, column), Qt::BackgroundRole).value<QColor>();
}
