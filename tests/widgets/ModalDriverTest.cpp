#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>

#include "ModalDriver.h"

// A driver that gives up fails the test and closes the dialog it missed and
// any that shows after, so the test goes on instead of hanging.
TEST(ModalDriverTest, AMissedDialogFailsTheTestAndIsClosedAsAreLaterOnes)
{
    int missed = -1;
    int later = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            WhenModalIs<QMessageBox>([](QMessageBox& box) { box.accept(); });
            QDialog dialog;
            missed = dialog.exec();
            QDialog next;
            later = next.exec();
        },
        "no matching modal window appeared");
    EXPECT_EQ(missed, QDialog::Rejected);
    EXPECT_EQ(later, QDialog::Rejected);
}
