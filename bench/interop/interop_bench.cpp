// What a frame costs recorded into a renderer's own command buffer
// (lumisk_vulkan.h) against the same frame on Lumisk's own device, in one
// run on one physical device. The library has one state per process, so the
// two sides take turns in blocks of frames, the library initialised and
// resized on each side's device at its turn; only the frames are timed, by
// the device's timestamps: around the submission on Lumisk's own device,
// around LumiskVk_BeginFrame to LumiskVk_EndFrame in the renderer's command
// buffer. Run it by hand:
//   build/<dir>/bench/interop/lumisk_interop_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "d3d11_vulkan.h"
#include "footprints.h"
#include "lumisk.h"
#include "lumisk_vulkan.h"
#include "vulkan_renderer.h"
#include "vulkan_scene.h"

namespace {

// The benchmark names built in Register spell out this size and radius as text, so a change here
// needs the same change there.
constexpr uint32_t kWidth = 1920, kHeight = 1080, kMaxRadius = 64;
// Both descriptors take this one exponent, so the two sides scale their sums alike and the ratio
// compares equal work.
constexpr int32_t kScaleExponent = 20;
// Timed frames for each side in one iteration; an untimed one goes before them. With the 8
// iterations set in Register each median rests on 8 x 4 = 32 frames.
constexpr int kFramesPerTurn = 4;

// std::exit does not unwind the stack, so the destructors of the two sides do not run after a
// failure.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "lumisk_interop_bench: %s failed\n", what);
  std::exit(1);
}

// A patterned colour and a coc that ramps from 0 to maxRadius across the
// frame, signed in its left half for the near field.
struct Inputs {
  // Both vectors hold kWidth x kHeight entries, row after row with x running fastest, the tightly
  // packed order Upload's copies rely on.
  std::vector<kit::Rgba> colour;
  std::vector<float> coc;
};

Inputs MakeInputs() {
  Inputs inputs;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      // Squares of 16 pixels: at (16, 0) the sum is 1, odd, which gives 1.0; at (16, 16) it is 2,
      // even, which gives 0.1.
      const float checker = ((x / 16 + y / 16) % 2) ? 1.0f : 0.1f;
      inputs.colour.push_back({checker, 0.5f * checker, float(y) / kHeight, 1.0f});
      // The magnitude is largest at the left and right edges and zero in the middle: x = 0 gives
      // -64, x = 480 gives -32, x = 960 gives 0 and x = 1440 gives 32. It never exceeds the radius
      // the library is sized for.
      const float ramp = float(kMaxRadius) * std::fabs(2.0f * float(x) / kWidth - 1.0f);
      inputs.coc.push_back(x < kWidth / 2 ? -ramp : ramp);
    }
  return inputs;
}

// Built on the first call and kept until the process ends, so both sides, in both registered
// benchmarks, render the same pixels.
const Inputs& SharedInputs() {
  static const Inputs inputs = MakeInputs();
  return inputs;
}

void Check(ORBIQ::LUMISK_VK_RESULT result, const char* what) {
  if (result != ORBIQ::LUMISK_VK_RESULT_SUCCESS) Fail(what);
}

// Takes a copy, so sorting leaves the caller's order alone. An even count yields the upper of the
// two middle values: of 32 it is the one at index 16.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The frame on Lumisk's own device.
class OwnSide {
 public:
  OwnSide() {
    if (!kit::CreateVulkanDevice(device_).ok()) Fail("creating Lumisk's own device");
    const Inputs& inputs = SharedInputs();
    if (!textures_
             .Create(device_.device.Get(), kWidth, kHeight, inputs.colour.data(), inputs.coc.data(),
                     kWidth, kHeight)
             .ok())
      Fail("creating the frame's textures");
    desc_.device = device_.device.Get();
    desc_.deviceContext = device_.context.Get();
    desc_.maxRadius = kMaxRadius;
    desc_.scaleExponent = kScaleExponent;
    textures_.Describe(desc_);
  }
  const ORBIQ::LUMISK_DESC& desc() const { return desc_; }
  // The flush hands the recorded frame to the device, and the time read afterwards is that of the
  // last submission, so no other work may be submitted between the two calls.
  double Frame(const ORBIQ::LUMISK_OPTIONS& options) {
    if (ORBIQ::Lumisk_RenderWithOptions(desc_, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      Fail("the frame on Lumisk's own device");
    desc_.deviceContext->Flush();
    double ms = 0;
    if (!d3d11vk::LastSubmissionDeviceMilliseconds(desc_.deviceContext, &ms))
      Fail("reading Lumisk's own device's timestamps");
    return ms;
  }

 private:
  // Members are destroyed in reverse order, so the textures go before the device they were created
  // on.
  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  ORBIQ::LUMISK_DESC desc_;
};

// The frame in a renderer's command buffer, its images in GENERAL throughout.
class RendererSide {
 public:
  // The order matters: Lumisk's device is built on the renderer's, the images must exist before
  // Upload fills them, and the views wrap images that are already there.
  RendererSide() {
    if (!renderer_.Create({})) Fail(renderer_.error());
    Check(ORBIQ::LumiskVk_CreateDevice(renderer_.Describe(), &device_, &context_),
          "LumiskVk_CreateDevice");
    // The frame samples the inputs and Upload copies into them, hence both usages; the output is
    // only written by the shader and needs storage alone.
    constexpr VkImageUsageFlags kInput =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    colour_ = renderer_.CreateImage(VK_FORMAT_R32G32B32A32_SFLOAT, kWidth, kHeight, kInput);
    coc_ = renderer_.CreateImage(VK_FORMAT_R32_SFLOAT, kWidth, kHeight, kInput);
    output_ = renderer_.CreateImage(VK_FORMAT_R32G32B32A32_SFLOAT, kWidth, kHeight,
                                    VK_IMAGE_USAGE_STORAGE_BIT);
    // The views made below declare GENERAL as the images' layout, so every image has to be in it
    // before the first frame.
    Upload();
    // No access is named because the frames only read the inputs, and the barrier at the end of
    // Upload has already made the copied data visible to compute shaders.
    const ORBIQ::LUMISK_VK_IMAGE_STATE read = {VK_IMAGE_LAYOUT_GENERAL,
                                               VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0};
    // Naming the shader write lets a frame's writes be ordered after those of the frame before.
    // The same state serves as before and after, so each frame finds the output as the last one
    // left it.
    const ORBIQ::LUMISK_VK_IMAGE_STATE written = {
        VK_IMAGE_LAYOUT_GENERAL, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT};
    desc_.device = device_;
    desc_.deviceContext = context_;
    desc_.sourceWidth = kWidth;
    desc_.sourceHeight = kHeight;
    desc_.maxRadius = kMaxRadius;
    desc_.scaleExponent = kScaleExponent;
    Check(ORBIQ::LumiskVk_CreateShaderResourceView(device_, Describe(colour_, read, read),
                                                   &desc_.colorView),
          "wrapping the colour");
    Check(ORBIQ::LumiskVk_CreateShaderResourceView(device_, Describe(coc_, read, read),
                                                   &desc_.cocView),
          "wrapping the coc");
    Check(ORBIQ::LumiskVk_CreateUnorderedAccessView(device_, Describe(output_, written, written),
                                                    &desc_.resultView),
          "wrapping the output");

    VkQueryPoolCreateInfo queries = {VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    queries.queryType = VK_QUERY_TYPE_TIMESTAMP;
    queries.queryCount = 2;
    if (vkCreateQueryPool(renderer_.device(), &queries, nullptr, &timestamps_) != VK_SUCCESS)
      Fail("creating the timestamp queries");
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(renderer_.physicalDevice(), &properties);
    // The device counts in ticks of its own length; this limit gives that length in nanoseconds,
    // which Frame needs to get milliseconds.
    nanosecondsPerTick_ = properties.limits.timestampPeriod;
  }
  // The views and Lumisk's device rest on the renderer's objects and so go first; renderer_ itself
  // is destroyed after this body. The library must have been released by then, which
  // CallersCommandBuffer does before its locals go.
  ~RendererSide() {
    ORBIQ::LumiskVk_ReleaseView(desc_.colorView);
    ORBIQ::LumiskVk_ReleaseView(desc_.cocView);
    ORBIQ::LumiskVk_ReleaseView(desc_.resultView);
    ORBIQ::LumiskVk_ReleaseDevice(device_, context_);
    vkDestroyQueryPool(renderer_.device(), timestamps_, nullptr);
    for (kit::RendererImage* image : {&colour_, &coc_, &output_}) renderer_.Destroy(*image);
  }
  const ORBIQ::LUMISK_DESC& desc() const { return desc_; }

  double Frame(const ORBIQ::LUMISK_OPTIONS& options) {
    VkCommandBuffer commands = renderer_.BeginCommands();
    // Vulkan requires a query to be reset before it is written again, and each frame reuses the
    // same two.
    vkCmdResetQueryPool(commands, timestamps_, 0, 2);
    vkCmdWriteTimestamp(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, timestamps_, 0);
    uint64_t number = 0;
    Check(ORBIQ::LumiskVk_BeginFrame(desc_, {commands, VK_NULL_HANDLE, 0}, &number),
          "LumiskVk_BeginFrame");
    if (ORBIQ::Lumisk_RenderWithOptions(desc_, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      Fail("the frame in the renderer's command buffer");
    Check(ORBIQ::LumiskVk_EndFrame(desc_), "LumiskVk_EndFrame");
    // Bottom of pipe makes the second timestamp wait until the commands recorded before it have
    // finished, so the whole frame lies between the two.
    vkCmdWriteTimestamp(commands, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, timestamps_, 1);
    renderer_.SubmitAndWait(commands);
    // Reports the frame as finished by the number BeginFrame gave it, which is true only because
    // the wait above has returned.
    Check(ORBIQ::LumiskVk_FramesCompleted(context_, number), "LumiskVk_FramesCompleted");
    uint64_t ticks[2] = {};
    // No wait flag is needed once the submission has completed; results that were not ready would
    // count as a failure here.
    if (vkGetQueryPoolResults(renderer_.device(), timestamps_, 0, 2, sizeof(ticks), ticks,
                              sizeof(uint64_t), VK_QUERY_RESULT_64_BIT) != VK_SUCCESS)
      Fail("reading the renderer's timestamps");
    // Ticks to nanoseconds to milliseconds: 2,000,000 ticks of 1 ns each give 2 ms.
    return double(ticks[1] - ticks[0]) * nanosecondsPerTick_ * 1e-6;
  }

 private:
  static ORBIQ::LUMISK_VK_IMAGE_DESC Describe(const kit::RendererImage& image,
                                              ORBIQ::LUMISK_VK_IMAGE_STATE before,
                                              ORBIQ::LUMISK_VK_IMAGE_STATE after) {
    return {image.image,  image.view,  image.format, image.width,
            image.height, image.usage, before,       after};
  }

  // The inputs into their images once, and every image into GENERAL.
  void Upload() {
    const Inputs& inputs = SharedInputs();
    kit::HostBuffer colour = renderer_.CreateHostBuffer(inputs.colour.size() * sizeof(kit::Rgba));
    kit::HostBuffer coc = renderer_.CreateHostBuffer(inputs.coc.size() * sizeof(float));
    std::memcpy(colour.mapped, inputs.colour.data(), colour.size);
    std::memcpy(coc.mapped, inputs.coc.data(), coc.size);
    VkCommandBuffer commands = renderer_.BeginCommands();
    std::vector<VkImageMemoryBarrier> barriers;
    for (const kit::RendererImage* image : {&colour_, &coc_, &output_}) {
      // The old layout stays at its zero value, UNDEFINED, which lets the driver discard the
      // contents. That costs nothing here: the copies fill both inputs, and the frames write the
      // output.
      VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
      barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
      barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
      barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
      barrier.image = image->image;
      barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
      barriers.push_back(barrier);
    }
    // Nothing precedes these transitions, so the source side waits for nothing, while the copies
    // below wait until the layouts have changed.
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                         VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr,
                         uint32_t(barriers.size()), barriers.data());
    // A row length and image height of zero tell Vulkan that the buffer is tightly packed, as the
    // input vectors are.
    VkBufferImageCopy region = {};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {kWidth, kHeight, 1};
    vkCmdCopyBufferToImage(commands, colour.buffer, colour_.image, VK_IMAGE_LAYOUT_GENERAL, 1,
                           &region);
    vkCmdCopyBufferToImage(commands, coc.buffer, coc_.image, VK_IMAGE_LAYOUT_GENERAL, 1, &region);
    // One global barrier covers both inputs, since no layout changes; without it the frames'
    // shaders might not see the copied data.
    VkMemoryBarrier toFrames = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    toFrames.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    toFrames.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &toFrames, 0, nullptr, 0,
                         nullptr);
    renderer_.SubmitAndWait(commands);
    // The host buffers may go only now that the wait has returned, as the device reads them during
    // the copies.
    renderer_.Destroy(colour);
    renderer_.Destroy(coc);
  }

  kit::VulkanRenderer renderer_;
  ID3D11Device* device_ = nullptr;
  ID3D11DeviceContext* context_ = nullptr;
  kit::RendererImage colour_, coc_, output_;
  VkQueryPool timestamps_ = VK_NULL_HANDLE;
  float nanosecondsPerTick_ = 1;
  ORBIQ::LUMISK_DESC desc_;
};

// Sets the library up on one side's device for the options: each turn
// starts from a release, since the state is the process's one.
void TakeTurn(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options) {
  // The release goes through the descriptor of the side about to start, in the first turn too, and
  // its result is not checked. Initialise must come before the resize, which works on the state it
  // sets up.
  ORBIQ::Lumisk_Release(desc);
  if (ORBIQ::Lumisk_Initialize(desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
      ORBIQ::Lumisk_ResizeWithOptions(desc, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    Fail("setting the library up");
}

// Both devices live for the whole run, so creating them falls in no turn. Alternating short turns
// spreads a drift in clock speed or load over both sides instead of letting it fall on one.
void CallersCommandBuffer(benchmark::State& state, ORBIQ::LUMISK_OPTIONS options) {
  OwnSide own;
  RendererSide renderer;
  std::vector<double> ownMs, rendererMs;
  for (auto _ : state) {
    double turnMs = 0;
    TakeTurn(own.desc(), options);
    own.Frame(options);  // after a resize the first frame settles the grids' pages
    for (int i = 0; i < kFramesPerTurn; ++i) turnMs += ownMs.emplace_back(own.Frame(options));
    TakeTurn(renderer.desc(), options);
    renderer.Frame(options);
    for (int i = 0; i < kFramesPerTurn; ++i)
      turnMs += rendererMs.emplace_back(renderer.Frame(options));
    // The iteration's time is the sum of both sides' eight timed frames, not the time of one: four
    // at 2.0 ms and four at 2.1 ms report 16.4 ms. The counters hold the figures for a single
    // frame.
    state.SetIterationTime(turnMs * 1e-3);
  }
  // The last turn was the renderer's, so the state sits on its device and has to be released
  // before that device is destroyed at the end of this function.
  ORBIQ::Lumisk_Release(renderer.desc());
  const double ownMedian = Median(ownMs), rendererMedian = Median(rendererMs);
  state.counters["own_ms"] = ownMedian;
  state.counters["renderer_ms"] = rendererMedian;
  // Above 1 the renderer's command buffer is the dearer side: 2.1 ms against 2.0 ms gives 1.05.
  state.counters["ratio"] = rendererMedian / ownMedian;
  char label[96];
  std::snprintf(label, sizeof(label), "renderer's command buffer %.3f x Lumisk's own device",
                rendererMedian / ownMedian);
  state.SetLabel(label);
}

void Register() {
  const struct {
    ORBIQ::LUMISK_FOOTPRINT footprint;
    ORBIQ::LUMISK_PRECISION precision;
    ORBIQ::LUMISK_FIELDS fields;
  } frames[] = {
      {ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_SINGLE},
      {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
       ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR},
  };
  for (const auto& frame : frames) {
    const ORBIQ::LUMISK_OPTIONS options = kit::OptionsFor(
        frame.footprint, frame.precision, ORBIQ::LUMISK_ENCODING_LINEAR, frame.fields);
    std::string name = std::string("interop/") + kit::NameOf(frame.footprint) +
                       (frame.precision == ORBIQ::LUMISK_PRECISION_64 ? "/p64" : "") +
                       (frame.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR ? "/near-and-far" : "") +
                       "/1920x1080/max:64";
    // Manual time is required because the iterations report device time through SetIterationTime.
    // The fixed count of 8 keeps the library from choosing one by elapsed time.
    benchmark::RegisterBenchmark(name.c_str(), CallersCommandBuffer, options)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(8);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Registration has to come before RunSpecifiedBenchmarks, which runs only what is registered by
  // then.
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
