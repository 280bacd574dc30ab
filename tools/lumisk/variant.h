// The library's three frame calls, by the footprint each gives.
#pragma once

#include <optional>
#include <string>

namespace lumisk_tool {

enum class Variant { kTent, kBox, kBlock };

inline const char* VariantName(Variant variant) {
  switch (variant) {
    case Variant::kTent: return "tent";
    case Variant::kBox: return "box";
    case Variant::kBlock: return "block";
  }
  return "?";
}

inline std::optional<Variant> VariantFromName(const std::string& name) {
  for (Variant v : {Variant::kTent, Variant::kBox, Variant::kBlock})
    if (name == VariantName(v)) return v;
  return std::nullopt;
}

}  // namespace lumisk_tool
