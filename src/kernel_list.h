// Every kernel the library carries, once: its name, its source in kernels/ and
// the definitions it is compiled with. The kernel ids (kernel_table.h), the
// table of compiled code (kernel_table.cpp) and the build's list of kernels to
// compile (kernels/CMakeLists.txt reads the lines below) all come from here.
// The order is that of the ids, in which Lumisk_Release releases the kernels.
// No include guard: each reader defines LUMISK_KERNEL and includes this file.
//
// LUMISK_KERNEL(name, source, definitions...), one to a line.
// clang-format off
LUMISK_KERNEL(SpreadTentCS, SpreadTentCS.hlsl)
LUMISK_KERNEL(SpreadTentBlockCS, SpreadTentBlockCS.hlsl)
LUMISK_KERNEL(SpreadBoxCS, SpreadBoxCS.hlsl)
LUMISK_KERNEL(ResolveCS, ResolveCS.hlsl)
LUMISK_KERNEL(IntegrateOnceCS, IntegrateCS.hlsl)
LUMISK_KERNEL(IntegrateTwiceCS, IntegrateCS.hlsl, LUMISK_TWICE)
LUMISK_KERNEL(ResolveLinearCS, ResolveCS.hlsl, LUMISK_LINEAR)
LUMISK_KERNEL(SpreadOctagonCS, SpreadOctagonCS.hlsl)
LUMISK_KERNEL(IntegrateEdgesCS, IntegrateEdgesCS.hlsl)
LUMISK_KERNEL(IntegrateAcrossCS, IntegrateAcrossCS.hlsl)
// Near and far fields
LUMISK_KERNEL(SpreadTentLayeredCS, SpreadTentCS.hlsl, LUMISK_LAYERED)
LUMISK_KERNEL(SpreadTentBlockLayeredCS, SpreadTentBlockCS.hlsl, LUMISK_LAYERED)
LUMISK_KERNEL(SpreadBoxLayeredCS, SpreadBoxCS.hlsl, LUMISK_LAYERED)
LUMISK_KERNEL(SpreadOctagonLayeredCS, SpreadOctagonCS.hlsl, LUMISK_LAYERED)
LUMISK_KERNEL(ResolveLayeredCS, ResolveLayeredCS.hlsl)
LUMISK_KERNEL(ResolveLayeredLinearCS, ResolveLayeredCS.hlsl, LUMISK_LINEAR)
// Occlusion at depth edges, in near and far fields
LUMISK_KERNEL(AdjustCocCS, AdjustCocCS.hlsl)
LUMISK_KERNEL(ScanRowsCS, ScanRowsCS.hlsl)
LUMISK_KERNEL(ScanColumnsCS, ScanColumnsCS.hlsl)
LUMISK_KERNEL(SpreadTentOccludedCS, SpreadTentCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION)
LUMISK_KERNEL(SpreadTentBlockOccludedCS, SpreadTentBlockCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION)
LUMISK_KERNEL(SpreadBoxOccludedCS, SpreadBoxCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION, LUMISK_CUTS)
LUMISK_KERNEL(SpreadOctagonOccludedCS, SpreadOctagonCS.hlsl, LUMISK_LAYERED, LUMISK_OCCLUSION, LUMISK_CUTS)
// 64-bit sums
LUMISK_KERNEL(SpreadTent64CS, SpreadTentCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(SpreadTentBlock64CS, SpreadTentBlockCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(SpreadBox64CS, SpreadBoxCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(IntegrateOnce64CS, IntegrateCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(IntegrateTwice64CS, IntegrateCS.hlsl, LUMISK_SUMS64, LUMISK_TWICE)
LUMISK_KERNEL(Resolve64CS, ResolveCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(ResolveLinear64CS, ResolveCS.hlsl, LUMISK_SUMS64, LUMISK_LINEAR)
LUMISK_KERNEL(SpreadOctagon64CS, SpreadOctagonCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(IntegrateEdges64CS, IntegrateEdgesCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(IntegrateAcross64CS, IntegrateAcrossCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(SpreadTentLayered64CS, SpreadTentCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED)
LUMISK_KERNEL(SpreadTentBlockLayered64CS, SpreadTentBlockCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED)
LUMISK_KERNEL(SpreadBoxLayered64CS, SpreadBoxCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED)
LUMISK_KERNEL(SpreadOctagonLayered64CS, SpreadOctagonCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED)
LUMISK_KERNEL(ResolveLayered64CS, ResolveLayeredCS.hlsl, LUMISK_SUMS64)
LUMISK_KERNEL(ResolveLayeredLinear64CS, ResolveLayeredCS.hlsl, LUMISK_SUMS64, LUMISK_LINEAR)
LUMISK_KERNEL(SpreadTentOccluded64CS, SpreadTentCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED, LUMISK_OCCLUSION)
LUMISK_KERNEL(SpreadTentBlockOccluded64CS, SpreadTentBlockCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED, LUMISK_OCCLUSION)
LUMISK_KERNEL(SpreadBoxOccluded64CS, SpreadBoxCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED, LUMISK_OCCLUSION, LUMISK_CUTS)
LUMISK_KERNEL(SpreadOctagonOccluded64CS, SpreadOctagonCS.hlsl, LUMISK_SUMS64, LUMISK_LAYERED, LUMISK_OCCLUSION, LUMISK_CUTS)
