// The float arithmetic the kernels rely on behaves as shader model 5.0 defines
// it: conversion to int and uint rounds toward zero and saturates, NaN converts to 0,
// round ties to even, and log2 and exp2 are accurate to a few ulps.
#include <cfenv>
#include <cmath>
#include <limits>

#include "kernel_code.h"
#include "layer_test.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Ties on both sides of zero, values just inside and outside the int range,
// the infinities and NaN, and exact powers of two for log2 and exp2.
const float kInputs[] = {0.0f,          2.5f,           -2.5f,     3.5f,       -0.7f,
                         1.9999f,       0.5f,           -0.5f,     1.5f,       8.0f,
                         0.25f,         10.0f,          3.0f,      -2.0f,      2147483520.0f,
                         2147483648.0f, -2147483648.0f, 3.0e9f,    -3.0e9f,    4294967040.0f,
                         4294967296.0f, 5.0e9f,         kInfinity, -kInfinity, kNaN};
constexpr size_t kCount = std::size(kInputs);

// Shader model 5.0 ftoi: toward zero, saturating, NaN to 0.
int32_t ShaderFloatToInt(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// Shader model 5.0 ftou: toward zero, saturating, NaN to 0.
uint32_t ShaderFloatToUint(float x) {
  if (std::isnan(x) || x <= 0.0f) return 0;
  if (x >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(x);
}

float RoundHalfToEven(float x) {
  std::fesetround(FE_TONEAREST);
  return std::nearbyint(x);
}

// A few ulps of the expected value, as the Vulkan precision rules allow.
void ExpectClose(float actual, float expected, const char* what, float input) {
  const float tolerance = 4.0f * std::numeric_limits<float>::epsilon() * std::fabs(expected);
  EXPECT_NEAR(actual, expected, tolerance) << what << "(" << input << ")";
}

class Arithmetic : public LayerTest {};

TEST_F(Arithmetic, ConversionRoundingAndPowersFollowShaderModel5) {
  std::vector<Float4> inputs;
  for (float x : kInputs) inputs.push_back({x, 0, 0, 0});
  auto input = StructuredBuffer(kCount, kBufferBindings, inputs.data());
  auto inputView = BufferSrv(input.Get(), 0, kCount);
  auto converted = StructuredBuffer(kCount);
  auto convertedView = BufferUav(converted.Get(), 0, kCount);
  auto powers = StructuredBuffer(kCount);
  auto powersView = BufferUav(powers.Get(), 0, kCount);
  auto shader = Shader(ConvertCS);
  ASSERT_FALSE(HasFailure());

  ID3D11ShaderResourceView* const srvs[] = {inputView.Get()};
  ID3D11UnorderedAccessView* const uavs[] = {convertedView.Get(), powersView.Get()};
  context()->CSSetShaderResources(0, 1, srvs);
  context()->CSSetUnorderedAccessViews(0, 2, uavs, nullptr);
  context()->CSSetShader(shader.Get(), nullptr, 0);
  context()->Dispatch(1, 1, 1);

  const auto ints = ReadBuffer<Int4>(converted.Get());
  const auto floats = ReadBuffer<Float4>(powers.Get());
  ASSERT_EQ(ints.size(), kCount);
  ASSERT_EQ(floats.size(), kCount);
  for (size_t i = 0; i < kCount; ++i) {
    const float x = kInputs[i];
    SCOPED_TRACE(::testing::Message() << "input " << x);
    int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    ASSERT_EQ(ints[i][2], bits) << "the kernel read another input";
    EXPECT_EQ(ints[i][0], ShaderFloatToInt(x)) << "int(x)";
    EXPECT_EQ(ints[i][1], ShaderFloatToInt(RoundHalfToEven(x))) << "int(round(x))";
    EXPECT_EQ(static_cast<uint32_t>(ints[i][3]), ShaderFloatToUint(x)) << "uint(x)";
    if (std::isfinite(x) && x > 0.0f) ExpectClose(floats[i][0], std::log2(x), "log2", x);
    if (std::isfinite(x) && std::fabs(x) <= 64.0f)
      ExpectClose(floats[i][1], std::exp2(x), "exp2", x);
  }
}

}  // namespace
