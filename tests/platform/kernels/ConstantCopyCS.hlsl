// Copies the constant block into the slot named by its first value, so each
// dispatch leaves a record of the constant-buffer contents it saw.
cbuffer Upload : register(b0) {
  int4 head;  // head.x: the slot this dispatch writes
  int4 body[13];
  int4 tail;
};  // 240 bytes, the size of the library's own constant block

RWStructuredBuffer<int4> copies : register(u0);  // three elements per slot

[numthreads(1, 1, 1)] void main() {
  int4 bodySum = 0;
  for (int i = 0; i < 13; ++i) bodySum += body[i];
  copies[head.x * 3 + 0] = head;
  copies[head.x * 3 + 1] = bodySum;
  copies[head.x * 3 + 2] = tail;
}
