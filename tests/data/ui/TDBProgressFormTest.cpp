/*
 * Checks the default-data progress window's title and first label. Bar 0's maximum and steps show
 * in Maximum and Position, while setting and stepping bar 1 leaves both as they were: 4 and 2
 * here.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "QtWait.h"
#include "TDBProgressForm.h"

namespace {

TEST(TDBProgressFormTest, BarZeroCountsTheStepsAndOtherBarsOnlyRefresh)
{
    TDBProgressForm progress;
    EXPECT_EQ(progress.windowTitle(), "Creating default data...");
    EXPECT_EQ(progress.findChild<QLabel*>("Label1")->text(), "Protocols");
    progress.show();
    progress.SetMax(0, 4);
    progress.StepIt(0);
    progress.StepIt(0);
    progress.SetMax(1, 9);
    progress.StepIt(1);
    EXPECT_EQ(progress.Maximum(), 4);
    EXPECT_EQ(progress.Position(), 2);
    SaveScreenshot(progress, "TDBProgressForm");
}

} // namespace
