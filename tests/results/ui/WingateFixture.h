#pragma once

#include <gtest/gtest.h>

#include "CQelPerson.h"
#include "CQelTest.h"
#include "FlywheelInertia.h"
#include "NotificationRecorder.h"

// A one-bout test of the older generation (its log on the test itself) of a
// person of 75 900 g and 180 cm, weighing 75 900 g in the test with a brake
// weight of 7 500 g, run on 4.7.2013 at 14:05.
class WingateFixture : public ::testing::Test {
protected:
    WingateFixture();
    ~WingateFixture() override;

    NotificationRecorder notes;
    CQelPerson person;
    CQelTest test;
};
