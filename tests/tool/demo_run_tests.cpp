// lumisk demo run as a program, and the contact sheet it is laid out by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "contact_sheet.h"
#include "footprints.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

TEST(ContactSheet, CentresEachRowAndCaptionsEachTile) {
  // Tiles of one colour each, 30 x 10, so that every sheet pixel tells its tile.
  auto tile = [](float red) {
    lumisk_tool::RgbaImage image(30, 10);
    for (auto& p : image.pixels) p = {red, 0.0f, 1.0f, 1.0f};
    return image;
  };
  const auto a = tile(0.1f), b = tile(0.2f), c = tile(0.3f);
  const auto sheet = lumisk_tool::ContactSheet({{{"A", &a}}, {{"B", &b}, {"C", &c}}});
  // Gaps of 16 around and between the tiles, captions 24 high above them.
  const uint32_t gap = 16, caption = 24;
  ASSERT_EQ(sheet.width, 2 * 30 + 3 * gap);
  ASSERT_EQ(sheet.height, 2 * (caption + 10) + 3 * gap);
  auto tileAt = [&](uint32_t x, uint32_t y) {
    return sheet.At(x, y)[2] == 1.0f ? sheet.At(x, y)[0] : 0;
  };
  const uint32_t bottomTop = gap + caption + 10 + gap + caption;
  EXPECT_EQ(tileAt(gap + 23, gap + caption), 0.1f);  // one tile, centred
  EXPECT_EQ(tileAt(gap + 23 + 29, gap + caption + 9), 0.1f);
  EXPECT_EQ(tileAt(gap + 22, gap + caption), 0.0f);
  EXPECT_EQ(tileAt(gap, bottomTop), 0.2f);
  EXPECT_EQ(tileAt(gap + 30 + gap + 29, bottomTop + 9), 0.3f);
  // Each caption has light pixels in the band above its tile, and only there.
  auto lit = [&](uint32_t left, uint32_t top) {
    int count = 0;
    for (uint32_t y = top; y < top + caption; ++y)
      for (uint32_t x = left; x < left + 30; ++x) count += sheet.At(x, y)[0] > 0.5f;
    return count;
  };
  EXPECT_GT(lit(gap + 23, gap), 0);
  EXPECT_GT(lit(gap, bottomTop - caption), 0);
  EXPECT_EQ(lit(0, sheet.height - caption), 0);
}

// The sheet's footprints from the left: the tool's default, the octagon,
// then the others in the library's order.
std::vector<kit::Footprint> SheetOrder() {
  std::vector<kit::Footprint> order = {ORBIQ::LUMISK_FOOTPRINT_OCTAGON};
  for (kit::Footprint footprint : kit::AllFootprints())
    if (footprint != ORBIQ::LUMISK_FOOTPRINT_OCTAGON) order.push_back(footprint);
  return order;
}

TEST(Demo, WritesTheContactSheetOfEveryFootprint) {
  tool_test::ScratchFolder folder;
  const auto run = tool_test::RunTool({"demo", "sheet.png", "--stats"}, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<kit::Footprint> order = SheetOrder();
  const int count = int(order.size());
  // Tiles of 640 x 360, one a footprint across with gaps of 16, two rows with captions of 24.
  const int width = count * 640 + (count + 1) * 16, height = 2 * (24 + 360) + 3 * 16;
  for (kit::Footprint footprint : order) {
    const std::string line = std::string(kit::NameOf(footprint)) + " frame 640 x 360 on ";
    EXPECT_NE(run.out.find(line), std::string::npos) << line << " in " << run.out;
  }
  const std::string wrote =
      "wrote sheet.png: " + std::to_string(width) + " x " + std::to_string(height);
  EXPECT_NE(run.out.find(wrote), std::string::npos) << wrote << " in " << run.out;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"sheet.png"});

  const auto sheet = tool_test::ReadFile(folder.Path("sheet.png"));
  ASSERT_EQ(sheet.spec.width, width);
  ASSERT_EQ(sheet.spec.height, height);
  ASSERT_EQ(sheet.spec.nchannels, 3);
  // The two tiles of the top row are centred above those below.
  const int inputLeft = 16 + (count - 2) * 656 / 2, inputTop = 40, bottomTop = 440;
  auto left = [&](kit::Footprint footprint) {
    return 16 + 656 * int(std::find(order.begin(), order.end(), footprint) - order.begin());
  };
  auto at = [&](int x, int y, int channel) {
    return sheet.values[(size_t(y) * sheet.spec.width + x) * 3 + channel];
  };
  // Mean difference from the input tile over a window of the tiles.
  auto difference = [&](int tileLeft, int x0, int y0, int size) {
    double sum = 0.0;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x)
        for (int ch = 0; ch < 3; ++ch)
          sum +=
              std::fabs(at(tileLeft + x, bottomTop + y, ch) - at(inputLeft + x, inputTop + y, ch));
    return sum / (size * size * 3);
  };
  for (kit::Footprint footprint : order) {
    SCOPED_TRACE(kit::NameOf(footprint));
    // The sphere at the focus, in the middle of the frame, stays sharp...
    EXPECT_LT(difference(left(footprint), 300, 190, 24), 0.03);
    // ...while the far wall's lights at the top spread into their footprints.
    EXPECT_GT(difference(left(footprint), 0, 0, 120), 0.01);
  }
  // Octagons and boxes differ from tents; the block footprint approximates the tent.
  auto fromTent = [&](kit::Footprint footprint) {
    const int tent = left(ORBIQ::LUMISK_FOOTPRINT_TENT);
    double sum = 0.0;
    for (int y = 0; y < 360; ++y)
      for (int x = 0; x < 640; ++x)
        sum +=
            std::fabs(at(left(footprint) + x, bottomTop + y, 0) - at(tent + x, bottomTop + y, 0));
    return sum;
  };
  const double block = fromTent(ORBIQ::LUMISK_FOOTPRINT_BLOCK);
  EXPECT_GT(fromTent(ORBIQ::LUMISK_FOOTPRINT_OCTAGON), 1.5 * block);
  EXPECT_GT(fromTent(ORBIQ::LUMISK_FOOTPRINT_BOX), 2.0 * block);
}

}  // namespace
