#include "image_file.h"

#include <algorithm>

#include "file_kind.h"
#include "image_module_loader.h"
#include "tool_error.h"

namespace lumisk_tool {

ImageFile::ImageFile(const std::string& path) : path_(path) {
  CheckInputFile(path);
  if (IsExrFile(path)) {
    exr_ = std::make_unique<ExrInput>(path);
    attributes_ = exr_->attributes();
    if (exr_->ReadsDirectly()) return;
    exr_.reset();
  }
  std::string message;
  if (!LoadImageModule(path).read(path, module_, message))
    throw BadInput(path + ": cannot be read as an image: " + message);
  if (module_.depth > 1) throw BadInput(path + ": is a volume, not a 2D image");
}

uint32_t ImageFile::width() const {
  return exr_ ? exr_->width() : module_.width;
}

uint32_t ImageFile::height() const {
  return exr_ ? exr_->height() : module_.height;
}

Placement ImageFile::placement() const {
  return exr_ ? exr_->placement() : module_.placement;
}

const std::vector<std::string>& ImageFile::channels() const {
  return exr_ ? exr_->channels() : module_.channelNames;
}

const std::vector<PixelType>& ImageFile::types() const {
  return exr_ ? exr_->types() : module_.channelTypes;
}

bool ImageFile::fromIntegers() const {
  return !exr_ && module_.fromIntegers;
}

bool ImageFile::straightAlpha() const {
  return !exr_ && module_.straightAlpha;
}

void ImageFile::Load(const std::vector<size_t>& channels) {
  std::vector<size_t> missing;
  for (size_t c : channels)
    if (!planes_.count(c) && std::find(missing.begin(), missing.end(), c) == missing.end())
      missing.push_back(c);
  if (missing.empty()) return;
  if (exr_) {
    std::vector<std::vector<float>> read = exr_->Read(missing);
    for (size_t i = 0; i < missing.size(); ++i) planes_[missing[i]] = std::move(read[i]);
    return;
  }
  const size_t stride = static_cast<size_t>(module_.channels);
  const size_t pixels = size_t{module_.width} * module_.height;
  for (size_t c : missing) {
    std::vector<float>& plane = planes_[c];
    plane.resize(pixels);
    for (size_t i = 0; i < pixels; ++i) plane[i] = module_.values[i * stride + c];
  }
}

const std::vector<float>& ImageFile::Plane(size_t channel) {
  Load({channel});
  return planes_.at(channel);
}

}  // namespace lumisk_tool
