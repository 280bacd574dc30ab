#include "kernel_table.h"

#if defined(LUMISK_NO_KERNELS)

namespace ORBIQ {

// A compile-and-export check build, made where no kernel compiler for the target
// runs: it carries no kernel, so Lumisk_Initialize fails.
const KernelCode kKernels[kKernelCount] = {};

}  // namespace ORBIQ

#else

// fxc's headers declare `const BYTE NAME[]`, glslangValidator's `const uint32_t
// NAME[]`; the table takes either as bytes through sizeof.
#include <d3d11.h>
#include <stdint.h>

#include "kernels/IntegrateOnceCS.h"
#include "kernels/IntegrateTwiceCS.h"
#include "kernels/ResolveCS.h"
#include "kernels/SpreadBoxCS.h"
#include "kernels/SpreadTentBlockCS.h"
#include "kernels/SpreadTentCS.h"

namespace ORBIQ {

const KernelCode kKernels[] = {
    {SpreadTentCS, sizeof(SpreadTentCS)},       {SpreadTentBlockCS, sizeof(SpreadTentBlockCS)},
    {IntegrateOnceCS, sizeof(IntegrateOnceCS)}, {ResolveCS, sizeof(ResolveCS)},
    {SpreadBoxCS, sizeof(SpreadBoxCS)},         {IntegrateTwiceCS, sizeof(IntegrateTwiceCS)},
};
static_assert(sizeof(kKernels) / sizeof(kKernels[0]) == kKernelCount);

}  // namespace ORBIQ

#endif
