#include "TBoutAnalysisForm.h"

// The bout report is not part of the program yet: Print does nothing until
// the report replaces this body.
void PrintBoutReport(TBoutAnalysisForm&) {}
