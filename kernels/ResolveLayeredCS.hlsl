// The resolve of near and far fields: each image pixel's near-field mean laid
// over its far-field mean by the near field's coverage, encoded as ResolveCS
// encodes; with LUMISK_ALPHA alpha is laid over as the colour is. Where the
// far field has no weight of its own, as behind a near object that hides it,
// its mean comes from the fill.
#include "resolve.hlsli"
#include "sums.hlsli"

RWStructuredBuffer<GridElement> farField : register(u0);
RWStructuredBuffer<GridElement> nearField : register(u1);
RWTexture2D<float4> resultColor : register(u2);
RWStructuredBuffer<GridElement> fill : register(u3);

uint CellOf(int2 pixel) {
  int2 element = pixel + padding;
  return uint(element.y * bufferResolution.x + element.x);
}

// The near field's sums at the pixel, with those its footprints put beyond the
// image's sides folded back as a mirror at each side would fold them, so that
// the near field covers a pixel by a side as fully as one inside. They are
// added as floats: each cell's sums fit their integers, but four of them at a
// corner need not.
Totals FoldedNearSums(int2 pixel) {
  int2 size = sourceResolution;
  int xs[3] = {pixel.x, -1 - pixel.x, 2 * size.x - 1 - pixel.x};
  int ys[3] = {pixel.y, -1 - pixel.y, 2 * size.y - 1 - pixel.y};
  // Added in this order, as written: the CPU engine adds them the same way.
  precise float4 color = float4(0.0f, 0.0f, 0.0f, 0.0f);
  precise float weight = 0.0f;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      int2 image = int2(xs[i], ys[j]);
      if (any(image < -padding) || any(image >= size + padding)) continue;  // beyond the grid
      Totals cell = SumsToFloats(LOAD_SUMS(nearField, CellOf(image)));
      color += cell.color;
      weight += cell.weight;
    }
  Totals sums;
  sums.color = color;
  sums.weight = weight;
  return sums;
}

[numthreads(8, 8, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int2 pixel = int2(id.xy);
  if (pixel.x >= sourceResolution.x || pixel.y >= sourceResolution.y) return;

  Sums far = LOAD_SUMS(farField, CellOf(pixel));
  Sums filled = LOAD_SUMS(fill, CellOf(pixel));
  // Without the near field this is ResolveCS's result wherever that has weight.
  Totals background = SumsToFloats(HasNoWeight(far) ? filled : far);
  float4 farMean = background.weight != 0.0f ? background.color / background.weight
                                             : float4(0.0f, 0.0f, 0.0f, 0.0f);
  Totals front = FoldedNearSums(pixel);
  if (front.weight == 0.0f) {
    resultColor[id.xy] = Encoded(farMean);
    return;
  }
  float4 nearMean = front.color / front.weight;
  // Each near pixel carries a weight of scale_factor over its footprint, so a
  // fully covered pixel gathers that much.
  float coverage = saturate(front.weight / scale_factor);
  if (background.weight == 0.0f) coverage = 1.0f;  // nothing behind it at all
  // The blend spelled out rather than lerp, whose rounding each device picks.
  precise float4 blended = farMean + coverage * (nearMean - farMean);
  resultColor[id.xy] = Encoded(blended);
}
