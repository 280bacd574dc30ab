// Accesses past the end of buffers and outside a texture. One thread does it
// all, so every read below sees this thread's own earlier writes.
StructuredBuffer<int4> source : register(t0);      // a view of 4 elements
RWStructuredBuffer<int4> target : register(u0);    // a view of 2 elements
RWStructuredBuffer<int4> observed : register(u1);  // 16 elements
RWTexture2D<float4> image : register(u2);          // 3 x 3 texels

[numthreads(1, 1, 1)] void main() {
  // Elements 2 and 3 lie past the end of the view: both writes and the atomic
  // addition must be dropped, leaving the buffer behind the view untouched.
  for (int w = 0; w < 4; ++w) target[w] = int4(10 + w, 20 + w, 30 + w, 40 + w);
  InterlockedAdd(target[3].x, 5);

  // observed[0..7]: source[0..7]; observed[8..13]: target[0..5].
  for (int s = 0; s < 8; ++s) observed[s] = source[s];
  for (int t = 0; t < 6; ++t) observed[8 + t] = target[t];

  // A ring of writes just outside the image, and one inside at its centre.
  for (int y = -1; y <= 3; ++y) {
    for (int x = -1; x <= 3; ++x) {
      bool inside = x >= 0 && x < 3 && y >= 0 && y < 3;
      if (!inside) image[int2(x, y)] = float4(-1.0f, -2.0f, -3.0f, -4.0f);
    }
  }
  image[int2(1, 1)] = float4(5.0f, 6.0f, 7.0f, 8.0f);
}
