// The soak run, started by scripts/soak.sh rather than by the tests: 10,000
// frames across the three footprints with a resize to a new size and radius
// every 100 frames. It checks that resident memory stays within 5% of its
// value after the first 1,000 frames, that no object of the layer is alive
// after the final release, and that each footprint's frames of the same input
// are bit-identical throughout; prints its figures and exits non-zero if a
// check fails.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

#include "d3d11_vulkan.h"
#include "images.h"
#include "scene.h"

namespace {

using reliability::Rgba;
using reliability::Scene;

constexpr int kFrames = 10000;
constexpr int kFramesPerSize = 100;
constexpr int kWarmUpFrames = 1000;
constexpr double kMemoryTolerance = 0.05;

struct Size {
  uint32_t width, height, radius;
};

// Cycled through in order, so that every resize changes size and radius.
constexpr Size kSizes[] = {{33, 21, 3}, {40, 24, 7}, {17, 33, 2},  {48, 30, 12}, {25, 25, 5},
                           {64, 16, 9}, {20, 40, 1}, {37, 29, 16}, {56, 36, 4},  {29, 19, 10}};

uint64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// FNV-1a over the bytes of the output.
uint64_t Hash(const std::vector<Rgba>& pixels) {
  uint64_t hash = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(pixels.data());
  for (size_t i = 0; i < pixels.size() * sizeof(Rgba); ++i)
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

struct Figures {
  int frames = 0, resizes = 0, failedCalls = 0, differingFrames = 0;
  uint64_t residentAtWarmUp = 0, residentAtEnd = 0, residentHighest = 0;
};

// Loads the image of the size and resizes the effect for it.
bool Resize(Scene& scene, size_t index) {
  const Size& size = kSizes[index];
  const auto image = reliability::RandomImage(size.width, size.height, 4.0f, size.radius + 1.0f,
                                              static_cast<uint32_t>(index) + 1);
  if (!scene.Load(image, size.width + 9, size.height + 9)) return false;
  scene.desc.maxRadius = size.radius;
  scene.desc.scaleExponent = 16;
  return ORBIQ::Lumisk_Resize(scene.desc) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
}

Figures Run(Scene& scene) {
  Figures figures;
  std::map<std::pair<size_t, int>, uint64_t> firstHash;  // by size and footprint
  size_t sizeIndex = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame % kFramesPerSize == 0) {
      sizeIndex = static_cast<size_t>(frame / kFramesPerSize) % std::size(kSizes);
      figures.failedCalls += !Resize(scene, sizeIndex);
      ++figures.resizes;
    }
    const auto footprints = kit::AllFootprints();
    const int footprint = frame % static_cast<int>(footprints.size());
    scene.ClearOutput();
    figures.failedCalls +=
        kit::Render(footprints[footprint], scene.desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
    const uint64_t hash = Hash(scene.ReadOutput());
    const auto [entry, first] = firstHash.try_emplace({sizeIndex, footprint}, hash);
    figures.differingFrames += !first && entry->second != hash;
    ++figures.frames;

    const uint64_t resident = ResidentBytes();
    if (figures.frames == kWarmUpFrames) figures.residentAtWarmUp = resident;
    if (figures.frames >= kWarmUpFrames && resident > figures.residentHighest)
      figures.residentHighest = resident;
    figures.residentAtEnd = resident;
  }
  return figures;
}

}  // namespace

int main() {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  const uint64_t messagesBefore = d3d11vk::ValidationMessageCount();
  Figures figures;
  {
    Scene scene;
    if (!scene.ok() || ORBIQ::Lumisk_Initialize(scene.desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
      std::fprintf(stderr, "soak: no device, or the effect did not initialise\n");
      return 1;
    }
    figures = Run(scene);
  }  // releases the effect, the textures and the device
  const uint64_t liveAtEnd = d3d11vk::LiveObjectCount() - liveBefore;
  const uint64_t messages = d3d11vk::ValidationMessageCount() - messagesBefore;

  const double growth =
      static_cast<double>(figures.residentHighest) / static_cast<double>(figures.residentAtWarmUp) -
      1.0;
  std::printf("frames                      %d\n", figures.frames);
  std::printf("resizes                     %d\n", figures.resizes);
  std::printf("resident after %5d frames  %.1f MiB\n", kWarmUpFrames,
              static_cast<double>(figures.residentAtWarmUp) / (1 << 20));
  std::printf("resident after %5d frames  %.1f MiB\n", figures.frames,
              static_cast<double>(figures.residentAtEnd) / (1 << 20));
  std::printf("highest after warm-up       %.1f MiB (%+.2f%%)\n",
              static_cast<double>(figures.residentHighest) / (1 << 20), growth * 100);
  std::printf("live objects at end         %llu\n", static_cast<unsigned long long>(liveAtEnd));
  std::printf("failed calls                %d\n", figures.failedCalls);
  std::printf("frames differing from first %d\n", figures.differingFrames);
  std::printf("validation messages         %llu\n", static_cast<unsigned long long>(messages));

  const bool passed = figures.frames == kFrames && growth <= kMemoryTolerance && liveAtEnd == 0 &&
                      figures.failedCalls == 0 && figures.differingFrames == 0 && messages == 0;
  std::printf("%s\n", passed ? "soak passed" : "soak FAILED");
  return passed ? 0 : 1;
}
