// Every kernel the library carries, once: its name, its source in kernels/ and
// the definitions it is compiled with. The kernel ids (kernel_table.h), the
// table of compiled code (kernel_table.cpp) and the build's list of kernels to
// compile (kernels/CMakeLists.txt reads the lines below) all come from here.
// The order is that of the ids, in which Lumisk_Release releases the kernels.
// No include guard: each reader defines LUMISK_KERNEL and LUMISK_SUMS_KERNELS
// and includes this file.
//
// LUMISK_KERNEL(name, source, definitions...): one kernel, nameCS.
// LUMISK_SUMS_KERNELS(name, source, definitions...): a kernel that reads or
// writes the grids, in four: nameCS on 32-bit sums, name64CS on 64-bit ones
// (LUMISK_SUMS64), nameAlphaCS and nameAlpha64CS with alpha's sums beside the
// colour's (LUMISK_ALPHA); KernelFor (kernel_table.h) picks one.
// LUMISK_SPREAD_KERNELS(name, source, CUT or UNCUT): a footprint's spread as
// the LUMISK_SUMS_KERNELS name in one field, nameLayered in near and far
// fields (LUMISK_LAYERED) and nameOccluded with occlusion at depth edges
// (LUMISK_LAYERED, LUMISK_OCCLUSION), which cuts the footprint (LUMISK_CUTS)
// where the line says CUT.
// One to a line.
#ifndef LUMISK_SPREAD_KERNELS
#define LUMISK_SPREAD_KERNELS(name, source, cut) \
  LUMISK_SUMS_KERNELS(name, source)              \
  LUMISK_SUMS_KERNELS(name##Layered, source)     \
  LUMISK_SUMS_KERNELS(name##Occluded, source)
#define LUMISK_SPREAD_KERNELS_OF_THE_LIST
#endif
// clang-format off
// The footprints' spreads
LUMISK_SPREAD_KERNELS(SpreadTent, SpreadTentCS.hlsl, UNCUT)
LUMISK_SPREAD_KERNELS(SpreadTentBlock, SpreadTentBlockCS.hlsl, UNCUT)
LUMISK_SPREAD_KERNELS(SpreadBox, SpreadBoxCS.hlsl, CUT)
LUMISK_SPREAD_KERNELS(SpreadOctagon, SpreadOctagonCS.hlsl, CUT)
LUMISK_SPREAD_KERNELS(SpreadPolygon, SpreadPolygonCS.hlsl, CUT)
// The resolve of one field, then the integrations (integration.h): the three
// frame calls' kernels come in the order Lumisk_Release releases them
LUMISK_SUMS_KERNELS(Resolve, ResolveCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateOnce, IntegrateCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateTwice, IntegrateCS.hlsl, LUMISK_TWICE)
LUMISK_SUMS_KERNELS(IntegrateEdges, IntegrateEdgesCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateAcross, IntegrateAcrossCS.hlsl)
LUMISK_SUMS_KERNELS(IntegratePlanes, IntegratePlanesCS.hlsl)
LUMISK_SUMS_KERNELS(IntegrateAcrossPlanes, IntegrateAcrossPlanesCS.hlsl)
// The other resolves: linear, and of near and far fields
LUMISK_SUMS_KERNELS(ResolveLinear, ResolveCS.hlsl, LUMISK_LINEAR)
LUMISK_SUMS_KERNELS(ResolveLayered, ResolveLayeredCS.hlsl)
LUMISK_SUMS_KERNELS(ResolveLayeredLinear, ResolveLayeredCS.hlsl, LUMISK_LINEAR)
// Occlusion at depth edges, before the spread
LUMISK_KERNEL(AdjustCoc, AdjustCocCS.hlsl)
LUMISK_KERNEL(ScanRows, ScanRowsCS.hlsl)
LUMISK_KERNEL(ScanColumns, ScanColumnsCS.hlsl)
// The polygon's runs for every row and radius, before its spread
LUMISK_KERNEL(PolygonRuns, PolygonRunsCS.hlsl)
// clang-format on
#ifdef LUMISK_SPREAD_KERNELS_OF_THE_LIST
#undef LUMISK_SPREAD_KERNELS
#undef LUMISK_SPREAD_KERNELS_OF_THE_LIST
#endif
