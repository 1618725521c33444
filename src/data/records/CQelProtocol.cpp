#include "CQelProtocol.h"

#include "DateTime.h"

CQelProtocol::CQelProtocol() : created_(Now()) {}

double BrakeWeightInKg(std::int32_t brakeType, double weight, double bodyWeightKg)
{
    if (brakeType == kBrakeInKilograms)
        return weight;
    return weight * 0.01 * bodyWeightKg;
}
