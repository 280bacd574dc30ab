/*
 * Writes the CPU frames to a binary file and reads them back, and describes one frame to the
 * engine. The layout is a magic, the thread count, the counted frames with their inputs, then the
 * counted outputs, each naming its frame by index. Writer and Reader both remember the first
 * failure and turn later transfers into no-ops, so the code runs through many fields and tests
 * ok() at chosen points. The two functions must keep the same field order, since nothing in the
 * file labels a field.
 */
#include "cpu_frames_file.h"

#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <memory>

namespace wine_check {
namespace {

// Sixteen characters with no terminating null, so it is compared with memcmp.
constexpr char kMagic[16] = {'L', 'u', 'm', 'i', 's', 'k', ' ', 'C',
                             'P', 'U', ' ', 'f', 'r', 'a', 'm', 'e'};
// Far beyond the check's frames: what a damaged size field cannot make us allocate.
constexpr uint64_t kMostPixels = uint64_t{1} << 22;
constexpr uint32_t kMostNameBytes = 256;

// unique_ptr does not call its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

class Writer {
 public:
  explicit Writer(FILE* file) : file_(file) {}
  // A size of 0 succeeds, as fwrite then returns 0, so an empty name is fine.
  void Bytes(const void* data, size_t size) { ok_ = ok_ && fwrite(data, 1, size, file_) == size; }
  void Word(uint32_t word) { Bytes(&word, sizeof word); }
  void Floats(const std::vector<float>& values) {
    Bytes(values.data(), values.size() * sizeof(float));
  }
  bool ok() const { return ok_; }

 private:
  FILE* file_;
  bool ok_ = true;
};

class Reader {
 public:
  explicit Reader(FILE* file) : file_(file) {}
  void Bytes(void* data, size_t size) { ok_ = ok_ && fread(data, 1, size, file_) == size; }
  // Once reading has failed this returns 0 and leaves the file alone.
  uint32_t Word() {
    uint32_t word = 0;
    Bytes(&word, sizeof word);
    return word;
  }
  std::vector<float> Floats(uint64_t count) {
    // After a failure or Refuse nothing is allocated, whatever the count says.
    std::vector<float> values(ok_ ? count : 0);
    Bytes(values.data(), values.size() * sizeof(float));
    return values;
  }
  void Refuse() { ok_ = false; }
  bool ok() const { return ok_; }
  // Consumes a byte when there is one, so it comes last.
  bool AtEnd() { return fgetc(file_) == EOF; }

 private:
  FILE* file_;
  bool ok_ = true;
};

uint64_t Pixels(const CpuFrame& frame) {
  // Widened before multiplying: 65536 by 65536 is 2^32, which would wrap to 0 in 32 bits.
  return uint64_t{frame.width} * frame.height;
}

}  // namespace

bool WriteCpuFrames(const std::string& path, const CpuFrames& frames, std::string& error) {
  File file(fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  Writer out(file.get());
  out.Bytes(kMagic, sizeof kMagic);
  out.Word(frames.threads);
  out.Word(static_cast<uint32_t>(frames.frames.size()));
  for (const CpuFrame& frame : frames.frames) {
    out.Word(static_cast<uint32_t>(frame.name.size()));
    out.Bytes(frame.name.data(), frame.name.size());
    out.Word(frame.width);
    out.Word(frame.height);
    out.Word(frame.maxRadius);
    out.Floats(frame.color);
    out.Floats(frame.coc);
  }
  out.Word(static_cast<uint32_t>(frames.outputs.size()));
  for (const CpuOutput& output : frames.outputs) {
    out.Word(output.frame);
    // A negative exponent travels as its unsigned bit pattern: -3 is written as 4294967293 and
    // read back as -3.
    out.Word(static_cast<uint32_t>(output.scaleExponent));
    for (uint32_t field : {uint32_t{output.options.precision}, uint32_t{output.options.footprint},
                           uint32_t{output.options.encoding}, uint32_t{output.options.fields},
                           uint32_t{output.options.occlusion}, uint32_t{output.options.alpha}})
      out.Word(field);
    // No length is written. The reader takes four floats a pixel from the size of the frame named
    // above, so the output must have exactly that many.
    out.Floats(output.output);
  }
  // fclose flushes what is still buffered and can fail, so its result counts as part of the write.
  // release() hands over the pointer so that it is not closed twice.
  if (!out.ok() || fclose(file.release()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadCpuFrames(const std::string& path, CpuFrames& frames, std::string& error) {
  File file(fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  Reader in(file.get());
  char magic[sizeof kMagic] = {};
  in.Bytes(magic, sizeof magic);
  if (memcmp(magic, kMagic, sizeof kMagic) != 0) in.Refuse();
  frames = {};
  frames.threads = in.Word();
  const uint32_t frameCount = in.Word();
  // Testing ok() each round ends the loop at the first failed read, even when the count promises
  // more frames than the file holds.
  for (uint32_t i = 0; in.ok() && i < frameCount; ++i) {
    CpuFrame frame;
    const uint32_t nameBytes = in.Word();
    if (nameBytes > kMostNameBytes) in.Refuse();
    frame.name.resize(in.ok() ? nameBytes : 0);
    in.Bytes(frame.name.data(), frame.name.size());
    frame.width = in.Word();
    frame.height = in.Word();
    frame.maxRadius = in.Word();
    // Must come before the Floats calls, which then return empty vectors. At the limit of 4194304
    // pixels the colour takes 64 MiB.
    if (Pixels(frame) > kMostPixels) in.Refuse();
    frame.color = in.Floats(4 * Pixels(frame));
    frame.coc = in.Floats(Pixels(frame));
    frames.frames.push_back(std::move(frame));
  }
  const uint32_t outputCount = in.ok() ? in.Word() : 0;
  for (uint32_t i = 0; in.ok() && i < outputCount; ++i) {
    CpuOutput output;
    output.frame = in.Word();
    output.scaleExponent = static_cast<int32_t>(in.Word());
    // Separate statements keep the reads in the order WriteCpuFrames wrote them: precision,
    // footprint, encoding, fields, occlusion, alpha.
    output.options.precision = ORBIQ::LUMISK_PRECISION(in.Word());
    output.options.footprint = ORBIQ::LUMISK_FOOTPRINT(in.Word());
    output.options.encoding = ORBIQ::LUMISK_ENCODING(in.Word());
    output.options.fields = ORBIQ::LUMISK_FIELDS(in.Word());
    output.options.occlusion = ORBIQ::LUMISK_OCCLUSION(in.Word());
    output.options.alpha = ORBIQ::LUMISK_ALPHA(in.Word());
    if (output.frame >= frames.frames.size()) in.Refuse();
    // The index is used only while ok() holds, because the argument is evaluated before Floats
    // could refuse it.
    output.output = in.Floats(in.ok() ? 4 * Pixels(frames.frames[output.frame]) : 0);
    frames.outputs.push_back(std::move(output));
  }
  // Bytes left over after the last output fail the file as well. `frames` may then hold what was
  // read so far.
  if (!in.ok() || !in.AtEnd()) {
    error = path + " is not a file of CPU frames, or is cut short";
    return false;
  }
  return true;
}

// The result borrows the pixels of `input` and `output`, so both must outlive its use and must not
// be resized meanwhile.
ORBIQ::LUMISK_CPU_FRAME EngineFrameOf(const CpuFrame& input, int32_t scaleExponent, float* output) {
  ORBIQ::LUMISK_CPU_FRAME frame;
  frame.width = input.width;
  frame.height = input.height;
  frame.maxRadius = input.maxRadius;
  frame.scaleExponent = scaleExponent;
  frame.color = input.color.data();
  // For a width of 37 a colour row is 592 bytes and a coc row 148.
  frame.colorRowBytes = size_t{4} * sizeof(float) * input.width;
  frame.coc = input.coc.data();
  frame.cocRowBytes = sizeof(float) * input.width;
  frame.output = output;
  frame.outputRowBytes = frame.colorRowBytes;
  return frame;
}

}  // namespace wine_check
