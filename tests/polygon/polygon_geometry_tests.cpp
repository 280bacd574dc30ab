// The polygon footprint's runs against the polygon they stand for: deltas
// at the runs' ends, summed along the planes' lines and then along the rows
// here in 64 bits, against the snapped polygon rasterised pixel by pixel,
// and the snapped polygon against the ideal one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "footprint_octagon.h"
#include "integration.h"
#include "polygon.h"
#include "polygon_raster.h"
#include "polygon_shape.h"

namespace {

using ORBIQ::PolygonEdge;
using ORBIQ::PolygonRun;
using ORBIQ::PolygonShape;

// A footprint on the rows and columns within n + 3 of its pixel.
struct Footprint {
  int n;
  int side() const { return 2 * n + 7; }
  std::vector<int64_t> weights = std::vector<int64_t>(size_t(side()) * side());
  int64_t& At(int x, int y) { return weights[Index(x, y)]; }
  int64_t At(int x, int y) const { return weights[Index(x, y)]; }
  size_t Index(int x, int y) const { return size_t(y + n + 3) * side() + (x + n + 3); }
  bool Holds(int x, int y) const { return std::abs(x) <= n + 3 && std::abs(y) <= n + 3; }
};

// The snapped polygon, pixel by pixel (reference::InsideSnappedPolygon).
Footprint Rasterised(const PolygonShape& shape, int n, uint32_t lineRow) {
  Footprint footprint{n};
  for (int y = -(n + 3); y <= n + 3; ++y)
    for (int x = -(n + 3); x <= n + 3; ++x)
      footprint.At(x, y) = reference::InsideSnappedPolygon({shape, lineRow}, n, x, y);
  return footprint;
}

// The runs' deltas grown into the footprint as the integration grows them:
// along each plane's lines, through the line rows of the image, then along
// the rows of the planes' sum.
Footprint Integrated(const PolygonShape& shape, const PolygonRun* runs, int count, int n,
                     uint32_t lineRow) {
  // Each plane's deltas by the line they lie on: its column at line row 0.
  std::vector<std::map<int64_t, std::map<int, int64_t>>> lines(size_t(shape.planes));
  for (int r = 0; r < count; ++r) {
    const PolygonRun& run = runs[r];
    EXPECT_GE(run.plane, 0);
    EXPECT_LT(run.plane, shape.planes);
    EXPECT_EQ(run.slope, shape.planeSlopes[run.plane]);
    // Every delta within the rows of the padding a grid keeps beyond the
    // radius, and a run's start within its columns too; its end may lie
    // beyond them, on its line, which wraps at the grid's sides.
    EXPECT_LE(std::abs(ORBIQ::RunColumn(run, run.first)), n + 2);
    for (const auto& [row, sign] : {std::pair{run.first, run.sign}, {run.last + 1, -run.sign}}) {
      const int column = ORBIQ::RunColumn(run, row);
      EXPECT_LE(std::abs(row), n + 2);
      const int64_t line = column - ORBIQ::LineOffset(run.slope, int64_t{lineRow} + row);
      lines[size_t(run.plane)][line][row] += sign;
    }
  }
  Footprint footprint{n};
  for (int y = -(n + 3); y <= n + 3; ++y) {
    int64_t rowSum = 0;
    for (int x = -(n + 3); x <= n + 3; ++x) {
      for (int p = 0; p < shape.planes; ++p) {
        const int64_t line = x - ORBIQ::LineOffset(shape.planeSlopes[p], int64_t{lineRow} + y);
        const auto deltas = lines[size_t(p)].find(line);
        if (deltas == lines[size_t(p)].end()) continue;
        for (const auto& [row, value] : deltas->second)
          if (row <= y) rowSum += value;
      }
      footprint.At(x, y) = rowSum;
    }
  }
  return footprint;
}

struct Shape {
  uint32_t blades;
  float rotation;
};

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  for (uint32_t blades = 3; blades <= 9; ++blades)
    for (float rotation : {0.0f, 7.3f, 15.0f, 22.5f, 30.0f, 45.0f, 51.43f, 90.0f, 113.0f, -13.0f})
      shapes.push_back({blades, rotation});
  return shapes;
}

const uint32_t kLineRows[] = {0, 1, 5, 777, 12345, 65535};

// The library's edges for a blade count and a rotation are the polygon's,
// worked out here from its vertices.
TEST(PolygonShape, HasTheEdgesOfThePolygonThroughItsVertices) {
  for (const Shape& s : Shapes())
    for (bool cuts : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.blades << " blades at " << s.rotation << " degrees");
      const PolygonShape made = ORBIQ::MakePolygonShape(s.blades, s.rotation, cuts).value();
      const PolygonShape expected = reference::PolygonShapeOf(s.blades, s.rotation, cuts);
      ASSERT_EQ(made.edgeCount, expected.edgeCount);
      for (int k = 0; k < made.edgeCount; ++k) {
        EXPECT_EQ(made.edges[k].kind, expected.edges[k].kind) << "edge " << k;
        EXPECT_EQ(made.edges[k].slope, expected.edges[k].slope) << "edge " << k;
        EXPECT_EQ(made.edges[k].reach, expected.edges[k].reach) << "edge " << k;
        EXPECT_EQ(made.edges[k].plane, expected.edges[k].plane) << "edge " << k;
      }
      ASSERT_EQ(made.planes, expected.planes);
      for (int p = 0; p < made.planes; ++p) EXPECT_EQ(made.planeSlopes[p], expected.planeSlopes[p]);
      EXPECT_EQ(made.uprightPlane, expected.uprightPlane);
    }
  // Beyond what the options allow, nothing.
  EXPECT_FALSE(ORBIQ::MakePolygonShape(2, 0.0f, false).has_value());
  EXPECT_FALSE(ORBIQ::MakePolygonShape(10, 0.0f, false).has_value());
  EXPECT_FALSE(ORBIQ::MakePolygonShape(6, std::nanf(""), false).has_value());
  EXPECT_FALSE(ORBIQ::MakePolygonShape(6, INFINITY, false).has_value());
}

TEST(PolygonRuns, AreTheSnappedPolygonRasterisedWithWeightsZeroOrOneAndItsCount) {
  for (const Shape& s : Shapes()) {
    const PolygonShape shape = ORBIQ::MakePolygonShape(s.blades, s.rotation, false).value();
    for (int n = 0; n <= 64; ++n)
      for (uint32_t lineRow : kLineRows) {
        SCOPED_TRACE(testing::Message() << s.blades << " blades at " << s.rotation
                                        << " degrees, radius " << n << ", line row " << lineRow);
        PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
        const int count =
            ORBIQ::PolygonRuns(shape.edges, shape.edgeCount, n, lineRow, ORBIQ::NoCut(), runs);
        ASSERT_LE(count, shape.edgeCount);
        const Footprint expected = Rasterised(shape, n, lineRow);
        const Footprint made = Integrated(shape, runs, count, n, lineRow);
        int64_t pixels = 0;
        for (size_t i = 0; i < made.weights.size(); ++i) {
          ASSERT_EQ(made.weights[i], expected.weights[i]) << "at index " << i;
          pixels += made.weights[i];
        }
        EXPECT_GT(pixels, 0);
        EXPECT_EQ(ORBIQ::PolygonPixels(runs, count), pixels);
        if (::testing::Test::HasFailure()) return;
      }
  }
}

// Cut by a rectangle, as occlusion cuts a far footprint: the snapped
// polygon's pixels within it, nothing else, the cut's upright lines on the
// plane of slope 0 that a shape made for cuts has.
TEST(PolygonRuns, CutByARectangleAreThePolygonsPixelsInsideIt) {
  for (const Shape& s : Shapes()) {
    const PolygonShape shape = ORBIQ::MakePolygonShape(s.blades, s.rotation, true).value();
    ASSERT_GE(shape.uprightPlane, 0);
    ASSERT_EQ(shape.planeSlopes[shape.uprightPlane], 0);
    for (int n : {0, 1, 2, 3, 5, 9, 17, 40, 64})
      for (uint32_t lineRow : {0u, 3u, 40000u}) {
        const Footprint whole = Rasterised(shape, n, lineRow);
        // Each side uncut, cut to the centre, and cut part of the way.
        for (int k = 0; k < 81; ++k) {
          const int extents[3] = {n + 2, 0, (n * (k % 7 + 1)) / 8};
          ORBIQ::PolygonCut cut = {extents[k % 3], extents[(k / 3) % 3], extents[(k / 9) % 3],
                                   extents[(k / 27) % 3], shape.uprightPlane};
          SCOPED_TRACE(testing::Message()
                       << s.blades << " blades at " << s.rotation << " degrees, radius " << n
                       << ", line row " << lineRow << ", cut right " << cut.right << " left "
                       << cut.left << " down " << cut.down << " up " << cut.up);
          PolygonRun runs[LUMISK_POLYGON_MOST_RUNS];
          const int count = ORBIQ::PolygonRuns(shape.edges, shape.edgeCount, n, lineRow, cut, runs);
          const Footprint made = Integrated(shape, runs, count, n, lineRow);
          for (int y = -(n + 3); y <= n + 3; ++y)
            for (int x = -(n + 3); x <= n + 3; ++x) {
              const bool kept = x <= cut.right && -x <= cut.left && y <= cut.down && -y <= cut.up;
              ASSERT_EQ(made.At(x, y), kept ? whole.At(x, y) : 0)
                  << "at (" << x << ", " << y << ")";
            }
        }
      }
  }
}

// The snapped polygon lies within half a pixel, and the fixed point's
// rounding, of the ideal one: across each sloped edge, along the row.
TEST(PolygonRuns, LieWithinHalfAPixelOfTheIdealPolygonAlongEachRow) {
  const double pi = std::numbers::pi, slack = 0.5 + 2e-3;
  for (const Shape& s : Shapes()) {
    const PolygonShape shape = ORBIQ::MakePolygonShape(s.blades, s.rotation, false).value();
    for (int n = 1; n <= 64; n += 7)
      for (uint32_t lineRow : kLineRows) {
        SCOPED_TRACE(testing::Message() << s.blades << " blades at " << s.rotation
                                        << " degrees, radius " << n << ", line row " << lineRow);
        const Footprint made = Rasterised(shape, n, lineRow);
        const double radius = n + 0.5, inradius = radius * std::cos(pi / s.blades);
        for (int y = -(n + 3); y <= n + 3; ++y)
          for (int x = -(n + 3); x <= n + 3; ++x) {
            // How far the centre lies outside the ideal polygon, the worst
            // edge's: along the row for an edge that is not flat, across it
            // for a flat one.
            double outside = -1e9;
            for (uint32_t k = 0; k < s.blades; ++k) {
              const double normal = (s.rotation + 360.0 / s.blades * (k + 0.5)) * pi / 180.0;
              const double nx = std::cos(normal), ny = -std::sin(normal);
              const double beyond = nx * x + ny * y - inradius;
              outside =
                  std::max(outside, std::fabs(ny) > 128 * std::fabs(nx) ? beyond / std::fabs(ny)
                                                                        : beyond / std::fabs(nx));
            }
            if (made.At(x, y)) {
              EXPECT_LE(outside, slack) << "(" << x << ", " << y << ") is in";
            } else {
              EXPECT_GE(outside, -slack) << "(" << x << ", " << y << ") is out";
            }
          }
        if (::testing::Test::HasFailure()) return;
      }
  }
}

// Eight blades at 22.5 degrees have the octagon's edges, along the axes and
// the diagonals: they light the octagon's rows but for at most a pixel at
// each end of a row. The octagon is rounded in to whole pixels, the polygon
// rasterised.
TEST(PolygonRuns, EightBladesAtTwentyTwoAndAHalfDegreesAreTheOctagonWithinAPixelARowEnd) {
  const PolygonShape shape = ORBIQ::MakePolygonShape(8, 22.5f, false).value();
  EXPECT_EQ(shape.planes, 3);
  for (int n = 1; n <= 64; ++n)
    for (uint32_t lineRow : kLineRows) {
      SCOPED_TRACE(testing::Message() << "radius " << n << ", line row " << lineRow);
      const Footprint polygon = Rasterised(shape, n, lineRow);
      const ORBIQ::OctagonExtent octagon = ORBIQ::OctagonFor(uint32_t(n));
      const int a = int(octagon.a), b = int(octagon.b);
      for (int y = -(n + 3); y <= n + 3; ++y) {
        int first = n + 4, last = -(n + 4);
        for (int x = -(n + 3); x <= n + 3; ++x)
          if (polygon.At(x, y)) first = std::min(first, x), last = std::max(last, x);
        if (first > last) continue;
        if (std::abs(y) > b) {
          EXPECT_LE(std::abs(y), b + 1);  // a row beyond the octagon's
          continue;
        }
        const int half = std::min(b, a + b - std::abs(y));  // the octagon's row: -half to half
        EXPECT_LE(std::abs(first + half), 1) << "row " << y;
        EXPECT_LE(std::abs(last - half), 1) << "row " << y;
      }
    }
}

}  // namespace
