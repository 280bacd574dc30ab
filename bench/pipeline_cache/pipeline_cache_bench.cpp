// How long Lumisk_Initialize takes to create the library's kernels on a fresh
// device when the layer's pipeline cache is cold (no file), warm (the file of
// an earlier run) or switched off. Only Initialize is timed: creating and
// destroying the device, which reads and writes the file, is not.
//
// Mesa's own shader cache is switched off (MESA_SHADER_CACHE_DISABLE=true)
// before the first instance is created, so that a warm run gains only what
// the layer's cache keeps. The cache lives in a scratch XDG_CACHE_HOME that
// is removed at exit; the user's cache is never touched.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "d3d11_vulkan.h"
#include "lumisk.h"
#include "owned_ref.h"

namespace {

namespace fs = std::filesystem;

fs::path g_scratch;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "lumisk_pipeline_cache_bench: %s failed\n", what);
  std::exit(1);
}

// One run of a program: a device, Initialize timed, Release, the device gone
// (which writes the cache when it changed).
double InitializeSeconds() {
  OwnedRef<ID3D11Device> device;
  OwnedRef<ID3D11DeviceContext> context;
  if (CreateVulkanD3D11Device(device.Put(), context.Put()) != S_OK) Fail("creating the device");
  ORBIQ::LUMISK_DESC desc;
  desc.device = device.Get();
  desc.deviceContext = context.Get();
  const auto start = std::chrono::steady_clock::now();
  const ORBIQ::LUMISK_RETURN_CODE result = ORBIQ::Lumisk_Initialize(desc);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (result != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) Fail("Lumisk_Initialize");
  if (ORBIQ::Lumisk_Release(desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) Fail("Lumisk_Release");
  return elapsed.count();
}

void ForgetCache() {
  std::error_code error;
  fs::remove_all(g_scratch / "lumisk", error);
  if (error) Fail("removing the cache");
}

void Report(benchmark::State& state, uint64_t loadedBefore) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cache_bytes_loaded"] =
      static_cast<double>(d3d11vk::PipelineCacheBytesLoaded() - loadedBefore) / iterations;
}

void BM_InitializeColdCache(benchmark::State& state) {
  setenv("LUMISK_VK_PIPELINE_CACHE", "1", 1);
  const uint64_t loadedBefore = d3d11vk::PipelineCacheBytesLoaded();
  for (auto _ : state) {
    ForgetCache();
    state.SetIterationTime(InitializeSeconds());
  }
  Report(state, loadedBefore);
}

void BM_InitializeWarmCache(benchmark::State& state) {
  setenv("LUMISK_VK_PIPELINE_CACHE", "1", 1);
  ForgetCache();
  InitializeSeconds();  // the earlier run that leaves the file
  const uint64_t loadedBefore = d3d11vk::PipelineCacheBytesLoaded();
  for (auto _ : state) state.SetIterationTime(InitializeSeconds());
  Report(state, loadedBefore);
}

void BM_InitializeCacheOff(benchmark::State& state) {
  setenv("LUMISK_VK_PIPELINE_CACHE", "0", 1);
  const uint64_t loadedBefore = d3d11vk::PipelineCacheBytesLoaded();
  for (auto _ : state) state.SetIterationTime(InitializeSeconds());
  Report(state, loadedBefore);
  setenv("LUMISK_VK_PIPELINE_CACHE", "1", 1);
}

BENCHMARK(BM_InitializeColdCache)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitializeWarmCache)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitializeCacheOff)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  std::string pattern = (fs::temp_directory_path() / "lumisk-pipeline-cache-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("creating a scratch folder");
  g_scratch = pattern;
  setenv("XDG_CACHE_HOME", pattern.c_str(), 1);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  fs::remove_all(g_scratch, error);
  return 0;
}
