// The test kernels, compiled to SPIR-V at build time from kernels/*.hlsl.
#pragma once

#include <cstdint>

#include "platform_kernels/AddIndexCS.h"
#include "platform_kernels/AtomicSumCS.h"
#include "platform_kernels/ConstantCopyCS.h"
#include "platform_kernels/ConvertCS.h"
#include "platform_kernels/FillTextureCS.h"
#include "platform_kernels/GatherCS.h"
#include "platform_kernels/GroupIdsCS.h"
#include "platform_kernels/GroupSharedCS.h"
#include "platform_kernels/LoadCS.h"
#include "platform_kernels/OutOfRangeCS.h"
#include "platform_kernels/PatternCS.h"
#include "platform_kernels/SlotsCS.h"
