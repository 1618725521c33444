/*
 * Builds the application, its services and the main form, then runs the event loop; a start-up the
 * form reports unfinished exits with 0.
 */
#include <exception>

#include "KorvelApplication.h"
#include "ProgramServices.h"
#include "TMainForm.h"

int main(int argc, char** argv)
{
    KorvelApplication application(argc, argv);
    ProgramServices services;
    try {
        TMainForm mainForm;
        if (!mainForm.StartUpCompleted())
            return 0;
        if (mainForm.ShowsDataLogger())
            services.RelayDataLog(mainForm);
        mainForm.ShowAtStart();
        return application.exec();
    } catch (const std::exception& error) {
        KorvelApplication::ShowEscapedError(error.what());
        return 1;
    }
}
