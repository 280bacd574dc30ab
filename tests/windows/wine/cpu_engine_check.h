// lumisk.dll's CPU engine, run for real under Wine on the frames the Linux
// build rendered, on several thread counts each: in linear encoding the output
// must equal the Linux build's bit for bit; in gamma encoding, which goes
// through the C library's exp2 and log2 (another C library here), within a
// relative 1e-6, as lumisk_cpu.h promises.
#pragma once

#include <stdint.h>

#include <vector>

#include "cpu_frames_file.h"
#include "failures.h"

namespace wine_check {

struct CpuCounts {
  size_t outputs = 0;             // frames with their options
  size_t renders = 0;             // outputs times thread counts
  size_t linear = 0;              // renders compared bit for bit
  size_t gammaSameBits = 0;       // gamma renders that came out the same to the bit
  std::vector<uint32_t> threads;  // 0 for one a core
};

CpuCounts CheckCpuEngine(const CpuFrames& expected, Failures& failures);

}  // namespace wine_check
