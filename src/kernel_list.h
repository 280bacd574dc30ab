// Every kernel the library carries, once: its name, its source in kernels/ and
// the definitions it is compiled with. The kernel ids (kernel_table.h), the
// table of compiled code (kernel_table.cpp) and the build's list of kernels to
// compile (kernels/CMakeLists.txt reads the lines below) all come from here.
// The order is that of the ids, in which Lumisk_Release releases the kernels.
// No include guard: each reader defines both macros and includes this file.
//
// LUMISK_KERNEL(name, source, definitions...): one kernel, NameCS.
// LUMISK_SUMS_KERNELS(name, source, definitions...): a kernel that reads or
// writes the grids, in four: nameCS on 32-bit sums, name64CS on 64-bit ones
// (LUMISK_SUMS64), nameAlphaCS and nameAlpha64CS with alpha's sums beside the
// colour's (LUMISK_ALPHA); KernelFor (kernel_table.h) picks one.
// One to a line.
// clang-format off
LUMISK_SUMS_KERNELS(SpreadTent, SpreadTentCS.hlsl)
LUMISK_SUMS_KERNELS(SpreadTentBlock, SpreadTentBlockCS.hlsl)
LUMISK_SUMS_KERNELS(SpreadBox, SpreadBoxCS.hlsl)
LUMISK_SUMS_KERNELS(Resolve, ResolveCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateOnce, IntegrateCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateTwice, IntegrateCS.hlsl, LUMISK_TWICE)
LUMISK_SUMS_KERNELS(ResolveLinear, ResolveCS.hlsl, LUMISK_LINEAR)
LUMISK_SUMS_KERNELS(SpreadOctagon, SpreadOctagonCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateEdges, IntegrateEdgesCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateAcross, IntegrateAcrossCS.hlsl)
// Near and far fields
LUMISK_SUMS_KERNELS(SpreadTentLayered, SpreadTentCS.hlsl, LUMISK_LAYERED)
LUMISK_SUMS_KERNELS(SpreadTentBlockLayered, SpreadTentBlockCS.hlsl, LUMISK_LAYERED)
LUMISK_SUMS_KERNELS(SpreadBoxLayered, SpreadBoxCS.hlsl, LUMISK_LAYERED)
LUMISK_SUMS_KERNELS(SpreadOctagonLayered, SpreadOctagonCS.hlsl, LUMISK_LAYERED)
LUMISK_SUMS_KERNELS(ResolveLayered, ResolveLayeredCS.hlsl)
LUMISK_SUMS_KERNELS(ResolveLayeredLinear, ResolveLayeredCS.hlsl, LUMISK_LINEAR)
// Occlusion at depth edges, in near and far fields
LUMISK_KERNEL(AdjustCoc, AdjustCocCS.hlsl)
LUMISK_KERNEL(ScanRows, ScanRowsCS.hlsl)
LUMISK_KERNEL(ScanColumns, ScanColumnsCS.hlsl)
LUMISK_SUMS_KERNELS(SpreadTentOccluded, SpreadTentCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION)
LUMISK_SUMS_KERNELS(SpreadTentBlockOccluded, SpreadTentBlockCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION)
LUMISK_SUMS_KERNELS(SpreadBoxOccluded, SpreadBoxCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION, LUMISK_CUTS)
LUMISK_SUMS_KERNELS(SpreadOctagonOccluded, SpreadOctagonCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION, LUMISK_CUTS)
