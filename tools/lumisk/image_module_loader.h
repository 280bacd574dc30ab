// Finds and loads the image module (image_module.h) once per process.
#pragma once

#include <string>

#include "image_module.h"

namespace lumisk_tool {

// The module, loaded on first use: from the program's own folder, else
// wherever the dynamic loader finds it. Null, with one line saying why in
// error, when it cannot be loaded.
const ImageModule* FindImageModule(std::string& error);

// The module; throws BadInput naming path, the file that needs it, when it
// cannot be loaded.
const ImageModule& LoadImageModule(const std::string& path);

}  // namespace lumisk_tool
