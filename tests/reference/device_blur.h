// The library's blur of a thin-lens render, on the Direct3D 11 layer on
// Vulkan, for the pictures in docs/.
#pragma once

#include "lens_images.h"
#include "lumisk.h"
#include "thin_lens_scene.h"

namespace figures {

// The render's sharp image blurred by its circle of confusion with options
// (which should ask for linear output), at a scale of 2^40 and a maxRadius of
// the largest |coc| rounded up. Throws std::runtime_error when no device is
// found or the library refuses the frame.
reference::thin_lens::RgbImage BlurOnDevice(const reference::thin_lens::Render& render,
                                            const ORBIQ::LUMISK_OPTIONS& options);

}  // namespace figures
