// Lumisk_CreateCpuEngine, Lumisk_RenderCpu and Lumisk_ReleaseCpuEngine: the
// inputs they refuse, with which code, and that a refused frame writes nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lumisk_cpu.h"

namespace {

using Rgba = std::array<float, 4>;

// A tight row is 12 × 16 = 192 bytes of colour and output and 12 × 4 = 48 bytes of coc. The
// refusal cases that shorten or misalign a row start from these sizes.
constexpr uint32_t kWidth = 12, kHeight = 7;
// A float holds -123 exactly, so the exact comparisons with it are sound.
constexpr float kUnwritten = -123.0f;

// Owns the pixels that a frame only points to. Copying a Buffers copies the pixels, so a frame
// made from the copy reads and writes the copy's memory.
struct Buffers {
  std::vector<Rgba> color = std::vector<Rgba>(kWidth * kHeight, Rgba{0.5f, 0.25f, 1.0f, 1.0f});
  std::vector<float> coc = std::vector<float>(kWidth * kHeight, 2.0f);
  std::vector<Rgba> output =
      std::vector<Rgba>(kWidth * kHeight, Rgba{kUnwritten, kUnwritten, kUnwritten, kUnwritten});

  // Gives a valid frame with tightly packed rows; fields not set here keep the struct's defaults.
  // The pointers lead into the vectors, so the frame is usable only while this object lives and
  // its vectors are not resized.
  ORBIQ::LUMISK_CPU_FRAME Frame() {
    ORBIQ::LUMISK_CPU_FRAME frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.maxRadius = 3;
    frame.scaleExponent = 24;
    frame.color = color.data()->data();
    frame.colorRowBytes = kWidth * sizeof(Rgba);
    frame.coc = coc.data();
    frame.cocRowBytes = kWidth * sizeof(float);
    frame.output = output.data()->data();
    frame.outputRowBytes = kWidth * sizeof(Rgba);
    return frame;
  }

  // Stops at the first changed channel. True means no channel changed; false means only that at
  // least one did, not that the whole image was written.
  bool Untouched() const {
    for (const Rgba& pixel : output)
      for (float channel : pixel)
        if (channel != kUnwritten) return false;
    return true;
  }
};

class CpuApiTest : public testing::Test {
 protected:
  // A failed assertion here skips the test body but not TearDown, which may then release a null
  // engine. NeedsSomewhereToPutTheEngine expects that release to succeed.
  void SetUp() override {
    ASSERT_EQ(ORBIQ::Lumisk_CreateCpuEngine(2, &engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(ORBIQ::Lumisk_ReleaseCpuEngine(engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  }

  ORBIQ::LUMISK_CPU_ENGINE* engine = nullptr;
  Buffers buffers;
};

TEST_F(CpuApiTest, BlursAFrameAndWritesEveryPixel) {
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, buffers.Frame(), ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The output starts at -123, so a pixel left unwritten fails these checks. The expected red is
  // 0.5 to the power 1/2.2, about 0.72974; blue starts at 1 and encodes to itself.
  for (const Rgba& pixel : buffers.output) {
    // A uniform colour blurs into itself, gamma-encoded, alpha 1.
    EXPECT_NEAR(pixel[0], 0.7297400f, 1e-4f);
    EXPECT_NEAR(pixel[2], 1.0f, 1e-4f);
    EXPECT_EQ(pixel[3], 1.0f);
  }
}

struct RefusalCase {
  const char* name;
  // Breaks a valid frame in place. It also receives the buffers, so that a case can point one
  // image into the memory of another.
  std::function<void(ORBIQ::LUMISK_CPU_FRAME&, Buffers&)> spoil;
  ORBIQ::LUMISK_RETURN_CODE expected;
};

// Each case changes one field, but may break more than one rule. A width of 16385 also makes the
// 192-byte rows too short, so its expected code requires the size check to win over the buffer
// checks. The shortened rows, 176 and 44 bytes, are still whole floats and are refused for length
// alone; the coc row of 50 bytes is long enough but not a multiple of 4.
const RefusalCase kRefusals[] = {
    {"WiderThan16384", [](auto& f, auto&) { f.width = 16385; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE},
    {"TallerThan16384", [](auto& f, auto&) { f.height = 16385; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE},
    {"RadiusAbove64", [](auto& f, auto&) { f.maxRadius = 65; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE},
    {"NoColour", [](auto& f, auto&) { f.color = nullptr; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"NoCoc", [](auto& f, auto&) { f.coc = nullptr; }, ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"NoOutput", [](auto& f, auto&) { f.output = nullptr; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"ColourRowsShorterThanAPixelRow", [](auto& f, auto&) { f.colorRowBytes -= 16; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"CocRowsShorterThanAPixelRow", [](auto& f, auto&) { f.cocRowBytes -= 4; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"OutputRowsShorterThanAPixelRow", [](auto& f, auto&) { f.outputRowBytes = 16; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"RowsNotOnFloats", [](auto& f, auto&) { f.cocRowBytes += 2; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"ColourNotOnAFloat",
     [](auto& f, auto&) {
       // The step is taken on a char pointer to move one byte; on the float pointer it would move
       // four and stay aligned.
       f.color = reinterpret_cast<const float*>(reinterpret_cast<const char*>(f.color) + 1);
     },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"OutputOverTheColour", [](auto& f, auto& b) { f.color = b.output.data()->data(); },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"OutputOverTheCocsLastRow",
     [](auto& f, auto& b) {
       // The output's last row starts at pixel 6 × 12 = 72, which is float 288. The cast comes
       // before the subtraction, so 8 means floats and the coc starts at float 280. The output
       // ends at float 335, so the two share 56 floats.
       f.coc = reinterpret_cast<const float*>(b.output.data() + (kHeight - 1) * kWidth) - 8;
     },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
    {"AnOlderFrameStruct", [](auto& f, auto&) { f.structSize = 8; },
     ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER},
};

// The name becomes the last part of the test's name, so each must be unique and made of letters,
// digits and underscores.
std::string RefusalName(const testing::TestParamInfo<RefusalCase>& param) {
  return param.param.name;
}

class CpuRefusalTest : public CpuApiTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(CpuRefusalTest, ReturnsItsCodeAndWritesNothing) {
  ORBIQ::LUMISK_CPU_FRAME frame = buffers.Frame();
  // Spoiling comes after Frame(), which would otherwise overwrite the change. Untouched() looks at
  // the fixture's own output, so it also works where the frame's output pointer is null.
  GetParam().spoil(frame, buffers);
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, ORBIQ::LUMISK_OPTIONS{}), GetParam().expected);
  EXPECT_TRUE(buffers.Untouched());
}

INSTANTIATE_TEST_SUITE_P(Inputs, CpuRefusalTest, testing::ValuesIn(kRefusals), RefusalName);

TEST_F(CpuApiTest, ReadsTheOptionsAsTheFrameCallsDo) {
  ORBIQ::LUMISK_OPTIONS tooSmall;
  tooSmall.structSize = 12;
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, buffers.Frame(), tooSmall),
            ORBIQ::LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL);
  ORBIQ::LUMISK_OPTIONS unknown;
  unknown.footprint = static_cast<ORBIQ::LUMISK_FOOTPRINT>(77);
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, buffers.Frame(), unknown),
            ORBIQ::LUMISK_RETURN_CODE_UNKNOWN_OPTION);
  // One check covers both calls, since nothing resets the output between them.
  EXPECT_TRUE(buffers.Untouched());
}

TEST_F(CpuApiTest, AnEmptyFrameWritesNothingAndSucceeds) {
  ORBIQ::LUMISK_CPU_FRAME frame = buffers.Frame();
  frame.height = 0;
  // The same null colour is refused in the NoColour case, where the frame has rows; emptiness must
  // therefore be decided before the pointers are checked.
  frame.color = nullptr;  // nothing is read
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_TRUE(buffers.Untouched());
}

// Up to the limit an engine runs; beyond it, even where the count does not
// fit an int, it is refused at once.
TEST(CpuEngine, RunsOnUpToItsMostThreadsAndRefusesMore) {
  Buffers buffers;
  ORBIQ::LUMISK_CPU_ENGINE* engine = nullptr;
  ASSERT_EQ(ORBIQ::Lumisk_CreateCpuEngine(ORBIQ::LUMISK_CPU_MAX_THREADS, &engine),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, buffers.Frame(), ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_FALSE(buffers.Untouched());
  EXPECT_EQ(ORBIQ::Lumisk_ReleaseCpuEngine(engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // 0x80000000 is one more than the largest 32-bit int, and 0xFFFFFFFF would turn into -1 as an
  // int. A limit compared after such a conversion would let both through.
  for (uint32_t threads : {ORBIQ::LUMISK_CPU_MAX_THREADS + 1, 0x80000000u, 0xFFFFFFFFu}) {
    engine = reinterpret_cast<ORBIQ::LUMISK_CPU_ENGINE*>(&buffers);  // must become null
    EXPECT_EQ(ORBIQ::Lumisk_CreateCpuEngine(threads, &engine), ORBIQ::LUMISK_RETURN_CODE_FAIL)
        << threads;
    EXPECT_EQ(engine, nullptr);
  }
}

// Images that share no byte are accepted however their rows lie: side by
// side on one canvas, or with the rows of all three in turn; one float in
// common is refused and writes nothing.
TEST(CpuEngine, TellsImagesThatShareNoByteFromImagesThatOverlap) {
  constexpr size_t kRow = kWidth * sizeof(Rgba), kCocRow = kWidth * sizeof(float);
  Buffers packed;
  for (size_t i = 0; i < packed.color.size(); ++i) {
    // The remainders by 5, 3 and 7 repeat together only after 105 pixels, and the image has 84, so
    // no two pixels share a colour and a misplaced one can show.
    packed.color[i] = {float(i % 5), float(i % 3), 0.25f * float(i % 7), 1.0f};
    packed.coc[i] = float(i % 4);
  }
  ORBIQ::LUMISK_CPU_ENGINE* engine = nullptr;
  ASSERT_EQ(ORBIQ::Lumisk_CreateCpuEngine(2, &engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // This tightly packed render fills packed.output, the reference for every layout below.
  ASSERT_EQ(ORBIQ::Lumisk_RenderCpu(engine, packed.Frame(), ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  struct Layout {
    const char* name;
    // A cocAt of 0 means that the coc stays outside the canvas, in its own vector.
    size_t colorAt, cocAt, outputAt, rowBytes;  // bytes from the canvas's start
    ptrdiff_t overlapping;  // an output moved by this many floats shares one with an input
  };
  // In the first layout the output row covers bytes 192 to 383; one float back, it starts at 188
  // and shares the colour's last float. In the third, rows are 432 bytes apart and the output
  // covers 240 to 431; one float on, it reaches the next colour row at 432. One float back, as in
  // the fourth, it takes the coc's last float at 236.
  const Layout layouts[] = {
      {"colour left, output right", 0, 0, kRow, 2 * kRow, -1},
      {"output left, colour right", kRow, 0, 0, 2 * kRow, 1},
      {"colour, coc and output rows in turn", 0, kRow, kRow + kCocRow, 2 * kRow + kCocRow, 1},
      {"colour, coc and output rows in turn, into the coc", 0, kRow, kRow + kCocRow,
       2 * kRow + kCocRow, -1},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    // The spare row at the end keeps an output moved forward inside the canvas: in the third
    // layout its last row ends 4 bytes past the seven strides.
    std::vector<unsigned char> canvas(layout.rowBytes * kHeight + kRow, 0xEE);
    unsigned char* const bytes = canvas.data();
    const bool cocInCanvas = layout.cocAt != 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      std::memcpy(bytes + layout.colorAt + y * layout.rowBytes, packed.color.data() + y * kWidth,
                  kRow);
      if (cocInCanvas)
        std::memcpy(bytes + layout.cocAt + y * layout.rowBytes, packed.coc.data() + y * kWidth,
                    kCocRow);
    }
    // The copy supplies the coc where the canvas holds none, and leaves the reference in packed
    // alone.
    Buffers separate = packed;
    ORBIQ::LUMISK_CPU_FRAME frame = separate.Frame();
    frame.color = reinterpret_cast<const float*>(bytes + layout.colorAt);
    frame.colorRowBytes = layout.rowBytes;
    if (cocInCanvas) {
      frame.coc = reinterpret_cast<const float*>(bytes + layout.cocAt);
      frame.cocRowBytes = layout.rowBytes;
    }
    frame.output = reinterpret_cast<float*>(bytes + layout.outputAt);
    frame.outputRowBytes = layout.rowBytes;
    ASSERT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, ORBIQ::LUMISK_OPTIONS{}),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    for (uint32_t y = 0; y < kHeight; ++y)
      EXPECT_EQ(std::memcmp(bytes + layout.outputAt + y * layout.rowBytes,
                            packed.output.data() + y * kWidth, kRow),
                0)
          << "row " << y;

    // Taken after the accepted render, so the comparison covers its result, the inputs and the
    // bytes between rows.
    const std::vector<unsigned char> before = canvas;
    frame.output = reinterpret_cast<float*>(bytes + layout.outputAt) + layout.overlapping;
    EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, ORBIQ::LUMISK_OPTIONS{}),
              ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER);
    EXPECT_EQ(canvas, before) << "a refused frame wrote";
  }
  EXPECT_EQ(ORBIQ::Lumisk_ReleaseCpuEngine(engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

TEST(CpuEngine, NeedsSomewhereToPutTheEngine) {
  EXPECT_EQ(ORBIQ::Lumisk_CreateCpuEngine(1, nullptr), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  Buffers buffers;
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(nullptr, buffers.Frame(), ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER);
  EXPECT_EQ(ORBIQ::Lumisk_ReleaseCpuEngine(nullptr), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

// Row strides beyond the row: each image read and written at its own stride.
TEST(CpuEngine, FollowsEachImagesRowStride) {
  Buffers packed;
  ORBIQ::LUMISK_CPU_ENGINE* engine = nullptr;
  ASSERT_EQ(ORBIQ::Lumisk_CreateCpuEngine(3, &engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  for (size_t i = 0; i < packed.color.size(); ++i) {
    packed.color[i] = {float(i % 5), float(i % 3), 0.25f * float(i % 7), 1.0f};
    packed.coc[i] = float(i % 4);
  }
  ASSERT_EQ(ORBIQ::Lumisk_RenderCpu(engine, packed.Frame(), ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  // The three strides, 15, 17 and 13 pixels, all differ, so using one image's stride for another
  // would misplace rows.
  constexpr uint32_t kColorStride = kWidth + 3, kCocStride = kWidth + 5, kOutputStride = kWidth + 1;
  // The padding holds values that the packed images lack, 99 for colour and 64 for coc, so reading
  // past a row's 12 pixels can change the result.
  std::vector<Rgba> color(kColorStride * kHeight, Rgba{99.0f, 99.0f, 99.0f, 1.0f});
  std::vector<float> coc(kCocStride * kHeight, 64.0f);
  std::vector<Rgba> output(kOutputStride * kHeight, Rgba{kUnwritten, 0.0f, 0.0f, 0.0f});
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      color[y * kColorStride + x] = packed.color[y * kWidth + x];
      coc[y * kCocStride + x] = packed.coc[y * kWidth + x];
    }
  // Size and radius come from the packed frame. All three pointers and strides are then replaced,
  // so packed.output stays the reference.
  ORBIQ::LUMISK_CPU_FRAME frame = packed.Frame();
  frame.color = color.data()->data();
  frame.colorRowBytes = kColorStride * sizeof(Rgba);
  frame.coc = coc.data();
  frame.cocRowBytes = kCocStride * sizeof(float);
  frame.output = output.data()->data();
  frame.outputRowBytes = kOutputStride * sizeof(Rgba);
  ASSERT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x)
      EXPECT_EQ(output[y * kOutputStride + x], packed.output[y * kWidth + x]) << x << ", " << y;
    // Column 12 is the single padding pixel of each output row. Only its first channel was set to
    // the marker, so only that one is checked.
    EXPECT_EQ(output[y * kOutputStride + kWidth][0], kUnwritten) << "beyond row " << y;
  }
  ORBIQ::Lumisk_ReleaseCpuEngine(engine);
}

}  // namespace
