// Colour and alpha, premultiplied or straight. The library blurs
// premultiplied colour, as EXR stores it: alpha blurs as one more channel,
// and a pixel half covered adds half its colour. PNG stores colour apart
// from alpha (straight), as does a TIFF that says so (unassociated alpha);
// such colour is multiplied by alpha on reading, in linear light, and
// divided by it again on writing, in the output's encoding. A pixel of alpha
// 0 or less has no colour left to divide, and comes out black.
#pragma once

#include "image.h"
#include "lumisk.h"

namespace lumisk_tool {

// How a file stores a colour channel's value.
struct StoredColour {
  bool fromIntegers = false;   // sRGB-encoded integers, read as 0..1
  bool straightAlpha = false;  // stored apart from alpha
};

// The linear, premultiplied value of a colour channel stored as stored with
// alpha. Integers are sRGB-encoded: straight ones are decoded and then
// multiplied, premultiplied ones are divided by alpha before the decoding,
// since they were multiplied after the encoding.
float LinearPremultiplied(float stored, float alpha, StoredColour how);

// The linear value of a colour channel stored as stored, without alpha.
float Linear(float stored, StoredColour how);

// Divides each pixel's colour by its alpha as encoding encoded it
// (alpha^(1/2.2) for gamma), for a file that stores straight alpha; a pixel
// of alpha 0 or less becomes black.
void MakeStraight(RgbaImage& image, ORBIQ::LUMISK_ENCODING encoding);

}  // namespace lumisk_tool
