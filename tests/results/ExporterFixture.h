#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQelGroup.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "FloatText.h"
#include "NotificationRecorder.h"

// A person of a group and a test of theirs, run with a protocol on
// 4.7.2013 at 14:05, with bouts whose logs come from the sprint model.
class ExporterFixture : public ::testing::Test {
protected:
    ExporterFixture();

    // Appends 30-s bouts of one subject with the sprint model's logs and
    // these brake weights, three minutes apart, the first at the test's start.
    void AddModelBouts(const std::vector<float>& brakeKgs);
    // Appends a bout with the given log.
    void AddBout(const FlyWheelLog& log, int seconds = 30);
    // A one-bout test of the older generation: the log on the test itself.
    void SetModelLogOnTest();

    // The cells of one line of a text (without the cell the last tab opens).
    static std::vector<std::string> Cells(const std::string& text, std::size_t line);

    static inline const NumberSeparators kPointAndComma{".", ","};
    static inline const NumberSeparators kCommaAndPoint{",", "."};

    NotificationRecorder notes; // analyses report failures here
    CQelGroup group;
    CQelPerson* person = nullptr;
    CQelProtocol protocol;
    CQelTest test;
};
