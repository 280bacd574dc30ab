#include "fuzz_case.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

namespace fuzz {
namespace {

constexpr uint32_t kLargestImage = 8;
constexpr uint32_t kLargestMargin = 8;
constexpr size_t kMostSteps = 24;

// Mostly small sizes; sometimes one at or past a limit, or one that wraps.
// A large width never meets a large height in buffers that fit a 32-bit byte
// width, so no resize asks for more than about a hundred megabytes.
uint32_t ConsumeSize(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeIntegralInRange<uint32_t>(0, 70);
  return input.PickValueInArray<uint32_t>(
      {16384u, 16385u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFEu, 0xFFFFFFFFu});
}

float ConsumeFloatBits(FuzzedDataProvider& input) {
  const uint32_t bits = input.ConsumeIntegral<uint32_t>();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Step ConsumeStep(FuzzedDataProvider& input) {
  Step step{static_cast<Action>(
                input.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Action::kLast))),
            0};
  switch (step.action) {
    case Action::kSetWidth:
    case Action::kSetHeight:
    case Action::kSetRadius: step.value = ConsumeSize(input); break;
    case Action::kSetExponent: step.value = input.ConsumeIntegral<uint32_t>(); break;
    case Action::kToggleNull:
      step.value =
          input.ConsumeIntegralInRange<uint32_t>(0, static_cast<uint32_t>(NullTarget::kLast));
      break;
    case Action::kFailAllocation: step.value = input.ConsumeIntegralInRange<uint32_t>(1, 40); break;
    case Action::kGetVersion: step.value = input.ConsumeIntegralInRange<uint32_t>(0, 7); break;
    default: break;
  }
  return step;
}

}  // namespace

FuzzCase DecodeFuzzCase(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  FuzzCase c;
  c.image.width = input.ConsumeIntegralInRange<uint32_t>(1, kLargestImage);
  c.image.height = input.ConsumeIntegralInRange<uint32_t>(1, kLargestImage);
  c.outputWidth = c.image.width + input.ConsumeIntegralInRange<uint32_t>(0, kLargestMargin);
  c.outputHeight = c.image.height + input.ConsumeIntegralInRange<uint32_t>(0, kLargestMargin);
  c.maxRadius = input.ConsumeIntegralInRange<uint32_t>(0, 66);
  c.scaleExponent = input.ConsumeIntegral<int8_t>();
  const size_t steps = input.ConsumeIntegralInRange<size_t>(0, kMostSteps);
  for (size_t i = 0; i < steps; ++i) c.steps.push_back(ConsumeStep(input));

  // The pixels come last, as raw bits so that NaNs and infinities are as
  // likely as any other value.
  const size_t pixels = size_t{c.image.width} * c.image.height;
  c.image.coc.resize(pixels);
  c.image.color.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    c.image.coc[i] = ConsumeFloatBits(input);
    for (int k = 0; k < 3; ++k) c.image.color[i][k] = ConsumeFloatBits(input);
    c.image.color[i][3] = 1.0f;
  }
  return c;
}

}  // namespace fuzz
