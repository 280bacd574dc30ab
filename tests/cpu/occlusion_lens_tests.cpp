// Occlusion at depth edges against a lens: the lights scene of the thin-lens
// ray tracer, whose lights lie behind a near edge and have edge pixels that
// mix light and wall, blurred in near and far fields with occlusion and
// without, each held against what the lens really forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "lens_scores.h"
#include "lumisk_cpu.h"
#include "sum_bounds.h"
#include "thin_lens_scene.h"

namespace {

namespace lens = reference::thin_lens;

lens::RgbImage Blur(const lens::Render& render, const ORBIQ::LUMISK_OPTIONS& options,
                    uint32_t maxRadius) {
  const uint32_t width = render.sharp.width, height = render.sharp.height;
  std::vector<std::array<float, 4>> colour(render.sharp.pixels.size()), out(colour.size());
  double brightest = 1.0;
  for (size_t i = 0; i < colour.size(); ++i) {
    const lens::Rgb& c = render.sharp.pixels[i];
    colour[i] = {c[0], c[1], c[2], 1.0f};
    for (float channel : c) brightest = std::max(brightest, double(std::fabs(channel)));
  }
  ORBIQ::SumBounds bounds;
  bounds.footprint = options.footprint;
  bounds.precision = options.precision;
  bounds.radii = ORBIQ::RadiiUpTo(maxRadius);
  bounds.maxRadius = maxRadius;
  bounds.brightest = brightest;
  bounds.fields = options.fields;

  ORBIQ::LUMISK_CPU_ENGINE* engine = nullptr;
  EXPECT_EQ(ORBIQ::Lumisk_CreateCpuEngine(0, &engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::LUMISK_CPU_FRAME frame;
  frame.width = width;
  frame.height = height;
  frame.maxRadius = maxRadius;
  frame.scaleExponent = ORBIQ::ChooseScaleExponent(bounds).exponent;
  frame.color = colour.data()->data();
  frame.colorRowBytes = width * sizeof(colour[0]);
  frame.coc = render.coc.values.data();
  frame.cocRowBytes = width * sizeof(float);
  frame.output = out.data()->data();
  frame.outputRowBytes = width * sizeof(out[0]);
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::Lumisk_ReleaseCpuEngine(engine);
  lens::RgbImage image{width, height, {}};
  for (const auto& p : out) image.pixels.push_back({p[0], p[1], p[2]});
  return image;
}

TEST(OcclusionAgainstALens, ComesCloserThanNearAndFarFieldsAlone) {
  const lens::LightsScene scene;
  const lens::Render render = lens::RenderScene(scene);
  uint32_t maxRadius = 0;
  for (float coc : render.coc.values) maxRadius = std::max(maxRadius, uint32_t(std::fabs(coc)) + 1);
  maxRadius = std::min(maxRadius, 64u);
  ORBIQ::LUMISK_OPTIONS options;
  options.precision = ORBIQ::LUMISK_PRECISION_64;
  options.footprint = ORBIQ::LUMISK_FOOTPRINT_OCTAGON;
  options.encoding = ORBIQ::LUMISK_ENCODING_LINEAR;
  options.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
  const lens::RgbImage fields = Blur(render, options, maxRadius);
  options.occlusion = ORBIQ::LUMISK_OCCLUSION_ON;
  const lens::RgbImage occluded = Blur(render, options, maxRadius);

  const lens::Mask whole = lens::FullMask(render.sharp.width, render.sharp.height);
  const lens::Mask band = lens::SilhouetteBand(scene, render);
  const double fieldsWhole = lens::DisplayPsnr(fields, render.blurred, whole);
  const double occludedWhole = lens::DisplayPsnr(occluded, render.blurred, whole);
  const double fieldsBand = lens::DisplayPsnr(fields, render.blurred, band);
  const double occludedBand = lens::DisplayPsnr(occluded, render.blurred, band);
  std::printf("PSNR against the lens, whole %.2f -> %.2f dB, silhouette band %.2f -> %.2f dB\n",
              fieldsWhole, occludedWhole, fieldsBand, occludedBand);
  // Measured on this scene: 7.9 dB more over the whole image and 8.9 dB in
  // the band; a change that loses a quarter of either is a fault.
  EXPECT_GT(occludedWhole, fieldsWhole + 5.5);
  EXPECT_GT(occludedBand, fieldsBand + 6.5);
}

}  // namespace
