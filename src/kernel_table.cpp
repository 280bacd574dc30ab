#include "kernel_table.h"

#include <stdint.h>

#include "kernels/IntegrateOnceCS.h"
#include "kernels/IntegrateTwiceCS.h"
#include "kernels/ResolveCS.h"
#include "kernels/SpreadBoxCS.h"
#include "kernels/SpreadTentBlockCS.h"
#include "kernels/SpreadTentCS.h"

namespace ORBIQ {

const KernelCode kKernels[] = {
    {SpreadTentCS, sizeof(SpreadTentCS)},           {SpreadTentBlockCS, sizeof(SpreadTentBlockCS)},
    {IntegrateOnceCS, sizeof(IntegrateOnceCS)},     {ResolveCS, sizeof(ResolveCS)},
    {SpreadBoxCS, sizeof(SpreadBoxCS)},             {IntegrateTwiceCS, sizeof(IntegrateTwiceCS)},
};
static_assert(sizeof(kKernels) / sizeof(kKernels[0]) == kKernelCount);

}  // namespace ORBIQ
