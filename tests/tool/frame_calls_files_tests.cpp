// lumisk blur at 32 bits in gamma writes the file the three frame calls
// make of the same frame, in every format. The frame calls run on the
// Vulkan path, so this runs once, with the tool on it too.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "footprints.h"
#include "image_files.h"
#include "image_io.h"
#include "scratch_folder.h"
#include "tool_process.h"
#include "vulkan_scene.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::Scene;
using tool_test::ScratchFolder;

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// What a file says besides the time it was written: its layout, every
// attribute but the date, and its pixels in their stored type, bit for bit.
struct StoredImage {
  OIIO::ImageSpec spec;
  std::vector<std::string> attributes;  // "name=value"
  std::vector<unsigned char> pixels;
};

StoredImage ReadStored(const std::string& path) {
  StoredImage stored;
  auto input = OIIO::ImageInput::open(path);
  if (!input) return stored;
  stored.spec = input->spec();
  for (const OIIO::ParamValue& attribute : stored.spec.extra_attribs) {
    const std::string name = attribute.name().string();
    if (name == "DateTime" || name == "capDate") continue;
    stored.attributes.push_back(name + "=" + stored.spec.metadata_val(attribute));
  }
  stored.pixels.resize(stored.spec.image_bytes());
  if (!input->read_image(0, 0, 0, stored.spec.nchannels, stored.spec.format, stored.pixels.data()))
    stored.pixels.clear();
  return stored;
}

void ExpectSameFile(const std::string& made, const std::string& expected, bool datedFormat) {
  if (!datedFormat) {
    EXPECT_TRUE(FileBytes(made) == FileBytes(expected));
    return;
  }
  const StoredImage a = ReadStored(made), b = ReadStored(expected);
  ASSERT_FALSE(a.pixels.empty());
  EXPECT_EQ(a.spec.width, b.spec.width);
  EXPECT_EQ(a.spec.height, b.spec.height);
  EXPECT_EQ(a.spec.nchannels, b.spec.nchannels);
  EXPECT_EQ(a.spec.format, b.spec.format);
  EXPECT_EQ(a.attributes, b.attributes);
  EXPECT_TRUE(a.pixels == b.pixels);
}

// The frame as the tool made it before it had options: Lumisk_Resize and the
// footprint's own frame call, read back and written by the tool's writer.
void WriteFrameOfTheThreeCalls(const std::string& path, const Scene& scene,
                               kit::Footprint footprint, uint32_t maxRadius, int32_t exponent) {
  kit::VulkanDevice device;
  ASSERT_TRUE(kit::CreateVulkanDevice(device).ok());
  ASSERT_NE(device.device.Get(), nullptr);
  std::vector<kit::Rgba> colour(scene.coc.size());
  for (size_t i = 0; i < colour.size(); ++i)
    colour[i] = {scene.rgb[3 * i], scene.rgb[3 * i + 1], scene.rgb[3 * i + 2], 1.0f};
  kit::FrameTextures textures;
  const uint32_t w = scene.width, h = scene.height;
  ASSERT_TRUE(
      textures.Create(device.device.Get(), w, h, colour.data(), scene.coc.data(), w, h).ok());
  ORBIQ::LUMISK_DESC desc;
  desc.device = device.device.Get();
  desc.deviceContext = device.context.Get();
  desc.maxRadius = maxRadius;
  desc.scaleExponent = exponent;
  textures.Describe(desc);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(kit::Render(footprint, desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  lumisk_tool::RgbaImage image(w, h);
  image.pixels = kit::ReadTexture(device.device.Get(), device.context.Get(), textures.output());
  ORBIQ::Lumisk_Release(desc);
  textures.Release();
  ASSERT_EQ(image.pixels.size(), colour.size());
  lumisk_tool::WriteImage(path, image);
}

// Colours up to 3, some above 1, and radii 0 to 6 of both signs, in a frame
// with odd sides so that the block footprint meets a ragged edge.
Scene MixedScene() {
  Scene scene;
  scene.width = 23;
  scene.height = 17;
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) {
      scene.rgb.insert(scene.rgb.end(), {float((x * 7 + y * 3) % 11) / 10.0f * 3.0f,
                                         float((x + 2 * y) % 5) / 4.0f, 0.3f});
      scene.coc.push_back(float((x + y) % 7) * ((x % 2) ? -1.0f : 1.0f) + 0.25f);
    }
  return scene;
}

// The three frame calls take one field: the scene's coc is signed, so the tool
// is told to take one too.
TEST(BlurPrecision, ThirtyTwoBitGammaFilesAreTheThreeFrameCallsFiles) {
  ScratchFolder folder;
  const Scene scene = MixedScene();
  ASSERT_TRUE(tool_test::WriteScene(folder.Path("in.exr"), folder.Path("coc.exr"), scene));
  const int32_t exponent = 17;
  for (kit::Footprint footprint : kit::FrameCallFootprints())
    for (const char* extension : {".png", ".tif", ".exr"}) {
      SCOPED_TRACE(testing::Message() << kit::NameOf(footprint) << " " << extension);
      // TIFF and EXR headers hold the time they were written; PNG holds none.
      const bool dated = std::string(extension) != ".png";
      const std::string tool = std::string("tool") + extension;
      const std::string calls = std::string("calls") + extension;
      // On the device the frame calls run on: in gamma the CPU engine's
      // exponential and logarithm are not the device's.
      const auto run =
          RunTool({"blur", "in.exr", "--coc", "coc.exr", "--variant", kit::NameOf(footprint),
                   "--precision", "32", "--encoding", "gamma", "--layered", "off",
                   "--scale-exponent", std::to_string(exponent), "--device", "vulkan", "-o", tool},
                  folder.Path(""));
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      WriteFrameOfTheThreeCalls(folder.Path(calls), scene, footprint, 6, exponent);
      ASSERT_FALSE(FileBytes(folder.Path(tool)).empty());
      ExpectSameFile(folder.Path(tool), folder.Path(calls), dated);
    }
}

}  // namespace
