#include "fuzz_case.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <span>

#include "footprints.h"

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

// A structSize below the first version's, the first version's (no fields
// member), the second version's (no occlusion member), the third's (no alpha
// member) or one just past one, or one from a newer header; otherwise this
// header's.
uint32_t ConsumeStructSize(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange<uint8_t>(0, 7)) {
    case 0: return input.PickValueInArray<uint32_t>({0u, 1u, 4u, 15u});
    case 1: return 16;
    case 2: return input.PickValueInArray<uint32_t>({20u, 23u, 64u, 0xFFFFFFFFu});
    case 3: return input.PickValueInArray<uint32_t>({24u, 27u});
    default: return sizeof(ORBIQ::LUMISK_OPTIONS);
  }
}

// Off or on; one choice in eight a value no version knows, just past the
// known ones or far past them.
ORBIQ::LUMISK_OCCLUSION OcclusionFor(uint32_t choice) {
  switch (choice % 16) {
    case 14: return static_cast<ORBIQ::LUMISK_OCCLUSION>(2u);
    case 15: return static_cast<ORBIQ::LUMISK_OCCLUSION>(0xFFFFFFFFu);
    default: return choice % 2 ? ORBIQ::LUMISK_OCCLUSION_ON : ORBIQ::LUMISK_OCCLUSION_OFF;
  }
}

// Mostly this header's options; now and then one field holds a value no
// version knows: just past the known ones, or far past them.
ORBIQ::LUMISK_OPTIONS ConsumeOptions(FuzzedDataProvider& input) {
  const std::span<const kit::Footprint> footprints = kit::AllFootprints();
  const auto known = static_cast<uint32_t>(footprints.size());
  ORBIQ::LUMISK_OPTIONS options;
  options.footprint = footprints[input.ConsumeIntegralInRange<uint32_t>(0, known - 1)];
  options.precision = input.ConsumeBool() ? ORBIQ::LUMISK_PRECISION_64 : ORBIQ::LUMISK_PRECISION_32;
  options.encoding =
      input.ConsumeBool() ? ORBIQ::LUMISK_ENCODING_LINEAR : ORBIQ::LUMISK_ENCODING_GAMMA;
  // The fields take the lowest bit of their byte, as ConsumeBool did, the
  // occlusion the four bits above it and alpha the highest: an input written
  // before there was occlusion or alpha still makes the calls it made then,
  // with the occlusion and alpha those bits choose (off when they are zero).
  const uint8_t fieldsAndOcclusion = input.ConsumeIntegral<uint8_t>();
  options.fields =
      fieldsAndOcclusion & 1 ? ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR : ORBIQ::LUMISK_FIELDS_SINGLE;
  options.occlusion = OcclusionFor(fieldsAndOcclusion >> 1);
  options.alpha = fieldsAndOcclusion & 0x80 ? ORBIQ::LUMISK_ALPHA_ON : ORBIQ::LUMISK_ALPHA_OFF;
  options.structSize = ConsumeStructSize(input);
  switch (input.ConsumeIntegralInRange<uint8_t>(0, 11)) {
    case 0:
      options.precision = static_cast<ORBIQ::LUMISK_PRECISION>(
          input.PickValueInArray<uint32_t>({0u, 31u, 33u, 63u, 65u, 0xFFFFFFFFu}));
      break;
    case 1:
      options.footprint = static_cast<ORBIQ::LUMISK_FOOTPRINT>(
          input.PickValueInArray<uint32_t>({known, 0xFFFFFFFFu}));
      break;
    case 2:
      options.encoding =
          static_cast<ORBIQ::LUMISK_ENCODING>(input.PickValueInArray<uint32_t>({2u, 0xFFFFFFFFu}));
      break;
    case 3:
      options.fields =
          static_cast<ORBIQ::LUMISK_FIELDS>(input.PickValueInArray<uint32_t>({2u, 0xFFFFFFFFu}));
      break;
    case 4:
      options.alpha =
          static_cast<ORBIQ::LUMISK_ALPHA>(input.PickValueInArray<uint32_t>({2u, 0xFFFFFFFFu}));
      break;
    default: break;
  }
  return options;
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
    case Action::kResizeWithOptions:
    case Action::kRenderWithOptions: step.options = ConsumeOptions(input); break;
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
