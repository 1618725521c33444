#include "BoutAnalysis.h"

#include "CQelProtocol.h"
#include "CQelTest.h"
#include "EMissingReference.h"

BoutAnalysis::BoutAnalysis(const CQelBout* bout)
    : Bout(&RequireReference(bout, "The bout analysis has no bout."))
{
    const CQelTest& test = Bout->RequireTest();
    // A test run without protocol started like a basket dropped by hand.
    const CQelProtocol* protocol = test.GetProtocol();
    const std::int32_t startType = protocol ? protocol->GetStartType() : 1;
    // A failure has been reported to the user; the results then raise.
    Calculator.Analyse(static_cast<float>(Bout->GetBrakeWeight()), Bout->GetFlyWheelLog(),
                       test.GetSamplingVariable(), Bout->GetDuration(), startType);
}
