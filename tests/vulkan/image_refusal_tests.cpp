// Images the kernels cannot use, and descriptions of them that are wrong, are
// refused with their own code; nothing is created, and the renderer's images
// then give a frame like any others.
#include <string>

#include "d3d11_vulkan.h"
#include "footprints.h"
#include "own_device.h"
#include "renderer_test.h"

namespace interop {
namespace {

using ORBIQ::LUMISK_VK_IMAGE_DESC;
using ORBIQ::LUMISK_VK_RESULT;

// Decides which description a case starts from and which create call it goes to: a shader resource
// view for the colour, an unordered access view for the output.
enum class Role { kColour, kOutput };

// Images of the renderer's that are not what their views need.
struct WrongImages {
  kit::RendererImage integer;     // R32G32B32A32_UINT, sampled
  kit::RendererImage depth;       // D32_SFLOAT, sampled
  kit::RendererImage unsampled;   // R32G32B32A32_SFLOAT, storage only
  kit::RendererImage unstorable;  // R32G32B32A32_SFLOAT, sampled only
};

// One way to spoil a description that is otherwise good, with the code it must give. Each case
// carries a single fault, so that the code expected does not depend on the order of the checks.
struct ImageCase {
  // Becomes part of the test's name, so it must be unique and hold only characters that GoogleTest
  // allows there.
  const char* name;
  Role role;
  // Spoils the description of a good image, or points it at a wrong one.
  void (*spoil)(LUMISK_VK_IMAGE_DESC& desc, const WrongImages& wrong);
  LUMISK_VK_RESULT expected;
};

// Copies the format and usage along with the handles, so the description stays true to the image.
// What is refused is then the image itself and not a mismatch. Size and layouts stay those of the
// good image.
void PointAt(LUMISK_VK_IMAGE_DESC& desc, const kit::RendererImage& image) {
  desc.image = image.image;
  desc.view = image.view;
  desc.format = image.format;
  desc.usage = image.usage;
}

// The cases run from honest descriptions of unusable images, through null handles and bad sizes,
// to layouts that do not fit the image's usage or format. The lambdas capture nothing, which is
// what lets them convert to the plain function pointer in ImageCase.
const ImageCase kImageCases[] = {
    {"IntegerColour", Role::kColour, [](auto& d, const auto& w) { PointAt(d, w.integer); },
     ORBIQ::LUMISK_VK_RESULT_UNSUPPORTED_FORMAT},
    {"DepthColour", Role::kColour, [](auto& d, const auto& w) { PointAt(d, w.depth); },
     ORBIQ::LUMISK_VK_RESULT_UNSUPPORTED_FORMAT},
    {"UnsampledColour", Role::kColour, [](auto& d, const auto& w) { PointAt(d, w.unsampled); },
     ORBIQ::LUMISK_VK_RESULT_MISSING_USAGE},
    {"UnstorableOutput", Role::kOutput, [](auto& d, const auto& w) { PointAt(d, w.unstorable); },
     ORBIQ::LUMISK_VK_RESULT_MISSING_USAGE},
    {"NullImage", Role::kColour, [](auto& d, const auto&) { d.image = VK_NULL_HANDLE; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"NullView", Role::kOutput, [](auto& d, const auto&) { d.view = VK_NULL_HANDLE; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"NoWidth", Role::kColour, [](auto& d, const auto&) { d.width = 0; },
     ORBIQ::LUMISK_VK_RESULT_INVALID_SIZE},
    {"TooTall", Role::kOutput, [](auto& d, const auto&) { d.height = 16385; },
     ORBIQ::LUMISK_VK_RESULT_INVALID_SIZE},
    {"ColourUndefinedBefore", Role::kColour,
     [](auto& d, const auto&) {
       // A transition out of UNDEFINED lets Vulkan discard the contents, and for an input those
       // are the colours the kernels are to read.
       d.before = {VK_IMAGE_LAYOUT_UNDEFINED, 0, 0};
     },
     ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT},
    {"OutputUndefinedAfter", Role::kOutput,
     [](auto& d, const auto&) { d.after.layout = VK_IMAGE_LAYOUT_UNDEFINED; },
     ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT},
    {"ReadOnlyLayoutOfAnUnsampledImage", Role::kOutput,
     [](auto& d, const auto&) { d.after.layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL; },
     ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT},
    {"AttachmentLayoutOfANonAttachment", Role::kColour,
     [](auto& d, const auto&) { d.before.layout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL; },
     ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT},
    {"DepthLayout", Role::kColour,
     [](auto& d, const auto&) {
       // The image has a colour format, which a depth and stencil layout cannot serve.
       d.after.layout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
     },
     ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT},
    {"AccessWithoutStages", Role::kOutput, [](auto& d, const auto&) { d.before.stages = 0; },
     ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT},
};

class WrongImage : public RendererTest, public ::testing::WithParamInterface<ImageCase> {
 protected:
  // The wrong images have the size of the test frame, so that only their format or usage can be
  // the cause of a refusal. They are made for every case, including those that only alter fields.
  void SetUp() override {
    RendererTest::SetUp();
    constexpr VkImageUsageFlags kSampled = VK_IMAGE_USAGE_SAMPLED_BIT;
    wrong_.integer = renderer_.CreateImage(VK_FORMAT_R32G32B32A32_UINT, kWidth, kHeight, kSampled);
    wrong_.depth = renderer_.CreateImage(VK_FORMAT_D32_SFLOAT, kWidth, kHeight, kSampled);
    wrong_.unsampled = renderer_.CreateImage(VK_FORMAT_R32G32B32A32_SFLOAT, kWidth, kHeight,
                                             VK_IMAGE_USAGE_STORAGE_BIT);
    wrong_.unstorable =
        renderer_.CreateImage(VK_FORMAT_R32G32B32A32_SFLOAT, kWidth, kHeight, kSampled);
  }
  // The images were created by renderer_, so they are destroyed before the base fixture tears
  // down.
  void TearDown() override {
    for (kit::RendererImage* image :
         {&wrong_.integer, &wrong_.depth, &wrong_.unsampled, &wrong_.unstorable})
      renderer_.Destroy(*image);
    RendererTest::TearDown();
  }

  WrongImages wrong_;
};

TEST_P(WrongImage, IsRefusedWithItsCodeAndTheFrameStillRuns) {
  const ImageCase& wrong = GetParam();
  const FrameImage image = RandomFrameImage(kWidth, kHeight, 5.0f, 77);
  const ORBIQ::LUMISK_OPTIONS options = kit::OptionsFor(
      ORBIQ::LUMISK_FOOTPRINT_BLOCK, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);
  // The reference comes from a device of its own, closed at the end of the block, so it is gone
  // before the renderer's device is lent and the counts are read.
  std::vector<Rgba> expected;
  {
    OwnDevice own(image, kMaxRadius, kScaleExponent);
    ASSERT_TRUE(own.ok());
    expected = own.Frame(options);
  }

  Lend();
  RendererFrame frame(renderer_, kWidth, kHeight);
  // The description is a separate copy, so spoiling it leaves the frame's own images and their
  // later wrapping untouched.
  LUMISK_VK_IMAGE_DESC desc = wrong.role == Role::kColour
                                  ? RendererFrame::ColourDesc(frame.colour())
                                  : RendererFrame::OutputDesc(frame.output());
  wrong.spoil(desc, wrong_);
  // Read once the device is lent and the images exist, so that only the refused call lies between
  // these readings and the checks below.
  const uint64_t madeBefore = allocator_.made(), liveBefore = d3d11vk::LiveObjectCount();
  if (wrong.role == Role::kColour) {
    ID3D11ShaderResourceView* view = nullptr;
    EXPECT_EQ(ORBIQ::LumiskVk_CreateShaderResourceView(lent_.device(), desc, &view),
              wrong.expected);
    EXPECT_EQ(view, nullptr);
  } else {
    ID3D11UnorderedAccessView* view = nullptr;
    EXPECT_EQ(ORBIQ::LumiskVk_CreateUnorderedAccessView(lent_.device(), desc, &view),
              wrong.expected);
    EXPECT_EQ(view, nullptr);
  }
  EXPECT_EQ(allocator_.made(), madeBefore);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);

  // Wraps the same frame from unspoiled descriptions on the same device, which shows that the
  // refusal left nothing behind in either.
  ASSERT_EQ(frame.Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  const ORBIQ::LUMISK_DESC lumisk = DescFor(frame);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(lumisk), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(lumisk, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  frame.Write(image);
  // The comparison is bit for bit, so the frame after a refusal must equal the reference exactly.
  EXPECT_TRUE(SameBits(RunFrame(frame, lumisk, options), expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongImage, ::testing::ValuesIn(kImageCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Without format-less storage the resolve can write only the four 32-bit
// floats it declares; with it (reading and writing, where the device has
// both), any float format of the table.
TEST(OutputFormat, NeedsFormatlessStorageForAnythingButFourFloats) {
  // Each pass creates and closes a renderer of its own, because features are fixed when a Vulkan
  // device is created.
  for (const bool requested : {false, true}) {
    kit::RendererOptions options;
    options.validation = true;
    options.formatlessStorage = requested;
    kit::VulkanRenderer renderer;
    ASSERT_TRUE(renderer.Create(options)) << renderer.error();
    VkPhysicalDeviceFeatures supported;
    vkGetPhysicalDeviceFeatures(renderer.physicalDevice(), &supported);
    // Asking is not enough: the device must support both reading and writing. If it had only
    // writing, `formatless` would be false even when requested, and the half-float format would
    // have to be refused.
    const bool formatless = requested && supported.shaderStorageImageReadWithoutFormat &&
                            supported.shaderStorageImageWriteWithoutFormat;
    SCOPED_TRACE(formatless ? "with format-less storage" : "without format-less storage");
    {
      // The inner block releases the lent device before the renderer is closed, since it lives on
      // the renderer's VkDevice.
      LentDevice lent;
      ASSERT_EQ(lent.Create(renderer.Describe()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
      for (const VkFormat format : {VK_FORMAT_R32G32B32A32_SFLOAT, VK_FORMAT_R16G16B16A16_SFLOAT}) {
        kit::RendererImage image =
            renderer.CreateImage(format, kWidth, kHeight,
                                 VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                     VK_IMAGE_USAGE_TRANSFER_DST_BIT);
        ID3D11UnorderedAccessView* view = nullptr;
        // Four 32-bit floats pass in both modes. Four 16-bit floats pass only when `formatless`
        // holds.
        const bool usable = formatless || format == VK_FORMAT_R32G32B32A32_SFLOAT;
        EXPECT_EQ(
            ORBIQ::LumiskVk_CreateUnorderedAccessView(lent.device(),
                                                      RendererFrame::OutputDesc(image), &view),
            usable ? ORBIQ::LUMISK_VK_RESULT_SUCCESS : ORBIQ::LUMISK_VK_RESULT_UNSUPPORTED_FORMAT)
            << "format " << format;
        EXPECT_EQ(view != nullptr, usable);
        // The view goes before the image it refers to.
        ORBIQ::LumiskVk_ReleaseView(view);
        renderer.Destroy(image);
      }
    }
    renderer.Close();
    // Checked after Close, so that messages raised while tearing down would count as well.
    EXPECT_EQ(renderer.messages(), 0u);
  }
}

// Needs no frame calls, so it uses the base fixture directly and lends a device only for the last
// check.
TEST_F(RendererTest, ViewsNeedADeviceLumiskVkCreateDeviceMade) {
  RendererFrame frame(renderer_, kWidth, kHeight);
  ID3D11ShaderResourceView* view = nullptr;
  EXPECT_EQ(ORBIQ::LumiskVk_CreateShaderResourceView(
                nullptr, RendererFrame::ColourDesc(frame.colour()), &view),
            ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  kit::VulkanDevice own;
  ASSERT_TRUE(kit::CreateVulkanDevice(own).ok());
  // A working device, but one that LumiskVk_CreateDevice did not make, hence a different code from
  // the null device above.
  EXPECT_EQ(ORBIQ::LumiskVk_CreateShaderResourceView(
                own.device.Get(), RendererFrame::ColourDesc(frame.colour()), &view),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(view, nullptr);
  Lend();
  // Here the device and the description are good, and the only thing missing is the place to put
  // the view.
  EXPECT_EQ(ORBIQ::LumiskVk_CreateShaderResourceView(
                lent_.device(), RendererFrame::ColourDesc(frame.colour()), nullptr),
            ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
}

}  // namespace
}  // namespace interop
