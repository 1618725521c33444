/*
 * Sets up one person and one generated test for the Wingate UI tests, changing flywheel inertia
 * for the fixture's life and restoring the default in the destructor.
 */
#include "WingateFixture.h"

#include "PulseLogGenerator.h"

WingateFixture::WingateFixture() : test(&person)
{
    SetFlywheelInertia(0.91f);
    person.SetFirstName("Eva");
    person.SetLastName("Lind");
    person.SetSex("F");
    person.SetDateOfBirth(22082.0); // 15.6.1960
    person.SetHeight(180);
    person.SetWeight(75900);

    BoutPlan plan;
    plan.BrakeKg = 7.5f;
    const GeneratedBout bout = PulseLogGenerator({7, 1}).NextBout(plan);
    // Adds 14:05 as a day fraction: 845 minutes over 1440.
    test.SetCreated(41459.0 + (14 * 60 + 5) / 1440.0);
    test.SetSupervisor("Dr. Berg");
    test.SetPersonWeight(75900);
    test.SetBrakeWeight(7500);
    test.SetTestDuration(30);
    test.SetSamplingMagnets(2692);
    test.SetFlyWheelLog(bout.StoredLog);
}

WingateFixture::~WingateFixture()
{
    SetFlywheelInertia(kDefaultFlywheelInertia);
}
