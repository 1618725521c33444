// A protocol's stored brake-weight blob, whatever another program wrote there.
#include <algorithm>
#include <vector>

#include "CQelProtocolDataCtrl.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> blob(data, data + size);
    const std::vector<double> weights = DecodeBrakeWeights(blob);
    FuzzCheck(weights.size() == size / 8, "every whole group of 8 bytes is a weight");
    // Bit for bit, NaN payloads included: saving a loaded protocol must not
    // change the weights it did not touch.
    const std::vector<unsigned char> encoded = EncodeBrakeWeights(weights);
    FuzzCheck(encoded.size() == weights.size() * 8 &&
                  std::equal(encoded.begin(), encoded.end(), blob.begin()),
              "weights encode to their bytes");
    return 0;
}
