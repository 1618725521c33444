/*
 * Formats test values for result texts in metric or imperial units through the conversion helpers,
 * with the protocol name falling back to a string-table text when the test has no protocol.
 */
#include "ResultText.h"

#include "CQelProtocol.h"
#include "CQelTest.h"
#include "SamplingVariable.h"
#include "StringTable.h"
#include "UnitConversions.h"

std::string ResultText::ProtocolName(const CQelTest& test)
{
    const CQelProtocol* protocol = test.GetProtocol();
    return protocol != nullptr ? protocol->GetName() : StringTable::Text(7054);
}

std::string ResultText::Height(std::int32_t cm, bool metric, const NumberSeparators& separators)
{
    if (metric)
        return FloatToText(cm, ffNumber, 4, 0, separators);
    // The imperial height reads as feet, apostrophe, inches and a double quote, so 5 and 11 give
    // 5' 11".
    std::int32_t feet = 0;
    std::int32_t inches = 0;
    CmToFeetAndInches(static_cast<float>(cm), feet, inches);
    return std::to_string(feet) + "' " + std::to_string(inches) + '"';
}

std::string ResultText::BrakeWeight(double kilograms, bool metric, const NumberSeparators& separators)
{
    if (metric)
        return BrakeWeightText(kilograms, ffNumber, 4, 1, separators);
    // Pounds are converted in float, then shown with one digit, as in the metric case.
    return FloatToText(double(KgToLb(float(kilograms))), ffNumber, 4, 1, separators);
}

std::string ResultText::TestBrakeWeight(const CQelTest& test, bool metric, const NumberSeparators& separators)
{
    // The test's brake weight is scaled by 0.001 to the kilograms that BrakeWeight takes, so 7500
    // becomes 7.5.
    return BrakeWeight(test.GetBrakeWeight() * 0.001, metric, separators);
}

std::string ResultText::Magnets(std::int32_t samplingMagnets)
{
    // A sampling value of 0 gives "1" without calling MagnetCount.
    if (samplingMagnets == 0)
        return "1";
    return std::to_string(MagnetCount(samplingMagnets));
}
