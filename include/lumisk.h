// Lumisk: depth-of-field blur for Direct3D 11 renderers.
//
// Fill in a LUMISK_DESC, call Lumisk_Initialize once and Lumisk_Resize for the
// frame size, then one of the three frame calls per frame; Lumisk_Release at the
// end. The frame calls record their compute passes (a spread, running sums,
// a resolve) on the caller's immediate context and return at once; later
// commands on that context see the output.
// Lumisk_ResizeWithOptions and Lumisk_RenderWithOptions take a LUMISK_OPTIONS
// besides: the precision of the sums, the footprint, the output encoding, near
// and far fields, occlusion and alpha.
// All calls must come from one thread at a time. Nothing is logged, nothing
// throws: every call reports through its LUMISK_RETURN_CODE.
#pragma once

#include <stdint.h>

#if defined(_WIN32)
#if defined(LUMISK_BUILDING_LIBRARY)
#define LUMISK_API __declspec(dllexport)
#else
#define LUMISK_API __declspec(dllimport)
#endif
#else
#define LUMISK_API __attribute__((visibility("default")))
#endif

struct ID3D11Device;
struct ID3D11DeviceContext;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;

namespace ORBIQ {

struct LumiskState;

// The largest frames Lumisk_Resize takes: this many pixels a side, and blur
// radii up to this many pixels.
inline constexpr uint32_t LUMISK_MAX_SOURCE_SIZE = 16384;
inline constexpr uint32_t LUMISK_MAX_RADIUS = 64;

enum LUMISK_RETURN_CODE : int32_t {
  LUMISK_RETURN_CODE_SUCCESS = 0,
  LUMISK_RETURN_CODE_FAIL = 1,                // the device refused to create an object, or a call
                                              // came before a successful Lumisk_Initialize
  LUMISK_RETURN_CODE_INVALID_SIZE = 2,        // width or height above 16384, or radius above 64
  LUMISK_RETURN_CODE_NO_DEVICE = 3,           // device is null
  LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT = 4,   // deviceContext is null
  LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL = 5,   // the frame does not fit the last Lumisk_Resize
  LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL = 6,   // LUMISK_OPTIONS::structSize is below the first
                                              // version's 16 bytes
  LUMISK_RETURN_CODE_UNKNOWN_OPTION = 7,      // a LUMISK_OPTIONS field holds a value this
                                              // library does not know
  LUMISK_RETURN_CODE_PRECISION_MISMATCH = 8,  // the frame's precision is not the last resize's
  LUMISK_RETURN_CODE_INVALID_BUFFER = 9,      // a CPU frame's buffer is null, too short a
                                              // row, or overlapping (lumisk_cpu.h)
  LUMISK_RETURN_CODE_ALPHA_MISMATCH = 10,     // the frame's alpha is not the last resize's
};

// How many bits each sum of the accumulation grids has.
enum LUMISK_PRECISION : uint32_t {
  // Wrapping 32-bit sums, 16 bytes a grid cell, scaleExponent 0 to 31: what
  // Lumisk_Resize and the three frame calls use. A large exponent overflows
  // at bright, sharp pixels; a small one rounds wide footprints to nothing.
  LUMISK_PRECISION_32 = 32,
  // 64-bit sums, 32 bytes a cell, scaleExponent 0 to 62: room for HDR
  // colours and large radii at once.
  LUMISK_PRECISION_64 = 64,
};

// The shape each pixel is spread over.
enum LUMISK_FOOTPRINT : uint32_t {
  LUMISK_FOOTPRINT_TENT = 0,   // tent (Bartlett), as Lumisk_Render
  LUMISK_FOOTPRINT_BOX = 1,    // flat square, as Lumisk_RenderBox
  LUMISK_FOOTPRINT_BLOCK = 2,  // tent with merged 2x2 blocks, as Lumisk_RenderQuarterRes
  // Flat over an octagon with edges along the axes and diagonals, the nearest
  // to a lens's round bokeh; a fractional coc blends the octagons of the two
  // whole radii around it. Needs a third grid: resize with this footprint.
  LUMISK_FOOTPRINT_OCTAGON = 3,
  // Flat over a regular polygon of LUMISK_OPTIONS's blades (3 to 9) at its
  // rotation, a lens's bladed aperture: its vertices on the circle of radius
  // coc + 1/2, each edge on the nearest whole-pixel shift of a line of its
  // slope through the whole image's rows, and its pixels those whose centres
  // it holds; fractional radii blended as the octagon's. Its grid holds one
  // plane for each direction of its edges: resize with its blades and
  // rotation, which its frames must not need more planes than.
  LUMISK_FOOTPRINT_POLYGON = 4,
};

// What the output texture receives: colour sums over weight, encoded.
enum LUMISK_ENCODING : uint32_t {
  LUMISK_ENCODING_GAMMA = 0,   // |mean|^(1/2.2), as the three frame calls
  LUMISK_ENCODING_LINEAR = 1,  // the mean as linear light, for tone mapping after the blur
};

// Whether the frame is one field or split at the focus plane. The three frame
// calls and FIELDS_SINGLE take |coc| and ignore its sign.
enum LUMISK_FIELDS : uint32_t {
  LUMISK_FIELDS_SINGLE = 0,
  // A signed coc: pixels with coc <= -1, in front of the focus plane, form the
  // near field and the rest the far field, each accumulated on its own. The
  // near field is laid over the far field by its coverage (its weight against
  // a fully covered pixel's), so a blurred foreground spreads over a sharp
  // background; behind it, where the far field has no weight, the far field
  // is filled in with a box blur of maxRadius. Frames without a near pixel
  // give the single field's output wherever that has weight. Needs the grids
  // of both fields and the fill: resize with these options.
  LUMISK_FIELDS_NEAR_AND_FAR = 1,
};

// Occlusion at depth edges, in near and far fields; one field has none.
enum LUMISK_OCCLUSION : uint32_t {
  LUMISK_OCCLUSION_OFF = 0,
  // Closer to a real lens where depth changes. A bright pixel (red, green or
  // blue above 1; alpha does not count) takes the signed coc of the nearest
  // of its 3 x 3 neighbours when that is more than 1 smaller, so a light's
  // edge blurs with the light and not with the wall behind it. The octagon's,
  // the box's and the polygon's far footprints are cut by the near and
  // in-focus pixels in front of them, found by scans along each row and
  // column at a constant cost per pixel (a blocker's coc, like every
  // pixel's, counts at most maxRadius): a light behind a near edge comes out
  // cut, as a lens shows it; the light cut off is dropped, and the fill
  // behind near pixels takes each channel at most 1. The tent and the block
  // take the first change only. Needs a resize with this option.
  LUMISK_OCCLUSION_ON = 1,
};

// Whether the colour's alpha is blurred with it.
enum LUMISK_ALPHA : uint32_t {
  LUMISK_ALPHA_OFF = 0,  // the output's alpha is 1, as the three frame calls write it
  // The colour's fourth channel, alpha premultiplied into red, green and blue,
  // blurred as they are: by the same footprints and weights, in near and far
  // fields laid over and filled in as they are, cut where they are cut; it is
  // written as the output's alpha in either encoding, as linear as it came.
  // A pixel that no footprint reaches comes out (0, 0, 0, 0). Each grid cell
  // holds a fifth sum, 20 bytes at 32 bits and 40 at 64: resize with this
  // option; a frame whose alpha is not the last resize's returns ALPHA_MISMATCH.
  LUMISK_ALPHA_ON = 1,
};

// Options of Lumisk_ResizeWithOptions and Lumisk_RenderWithOptions. Fields are
// only ever added at the end; structSize tells the library which ones the
// caller knows, and larger sizes, from newer headers, are accepted with the
// fields beyond this version's left unread. The defaults are what
// Lumisk_Resize and Lumisk_Render do.
struct LUMISK_OPTIONS {
  uint32_t structSize = sizeof(LUMISK_OPTIONS);
  LUMISK_PRECISION precision = LUMISK_PRECISION_32;
  LUMISK_FOOTPRINT footprint = LUMISK_FOOTPRINT_TENT;
  LUMISK_ENCODING encoding = LUMISK_ENCODING_GAMMA;
  // Since the second version (structSize 20); FIELDS_SINGLE for a smaller structSize.
  LUMISK_FIELDS fields = LUMISK_FIELDS_SINGLE;
  // Since the third version (structSize 24); OCCLUSION_OFF for a smaller structSize.
  LUMISK_OCCLUSION occlusion = LUMISK_OCCLUSION_OFF;
  // Since the fourth version (structSize 28); ALPHA_OFF for a smaller structSize.
  LUMISK_ALPHA alpha = LUMISK_ALPHA_OFF;
  // Since the fifth version (structSize 40), read with FOOTPRINT_POLYGON only:
  // its blades, 3 to 9, and the angle of its first vertex in degrees,
  // anticlockwise from the image's right; and the row of the whole image
  // that the frame's first row is, for a frame blurred in parts (tiles,
  // bands), so that the polygon's lines follow the whole image's rows and
  // the parts make the frame one call would. 0 for a whole frame; below
  // LUMISK_MAX_SOURCE_SIZE. Blades, rotation (finite) or row outside these
  // give UNKNOWN_OPTION.
  uint32_t blades = 6;
  float rotation = 0.0f;
  uint32_t imageRow = 0;
};

struct LUMISK_DESC {
  // Nulls device, deviceContext and cocView and ties the descriptor to the one
  // effect instance of the process; fill in every other field yourself.
  LUMISK_API LUMISK_DESC();

  uint32_t sourceWidth;  // size of the colour, circle-of-confusion and result images
  uint32_t sourceHeight;
  int32_t scaleExponent;  // fixed-point scale 2^scaleExponent, clamped to 0..31 (0..62 at 64 bits)
  uint32_t maxRadius;     // largest blur radius in pixels, at most 64
  ID3D11Device* device;   // not owned
  ID3D11DeviceContext* deviceContext;   // immediate context; not owned
  ID3D11ShaderResourceView* cocView;    // first channel: radius in pixels; its sign, LUMISK_FIELDS
  ID3D11ShaderResourceView* colorView;  // four float channels; red, green, blue are used, and
                                        // alpha with LUMISK_ALPHA_ON
  ID3D11UnorderedAccessView* resultView;  // four float channels, receives the encoded blur
  LumiskState* state;                     // set by the constructor, never by the caller
};

// Writes 1, 0, 0. All three pointers must be valid, else returns FAIL and writes nothing.
LUMISK_API LUMISK_RETURN_CODE Lumisk_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch);

// Creates the kernels of the three frame calls, the constant buffer and the sampler on
// desc.device, and the kernels of the last resize's frames if a resize came first. Needs
// device and deviceContext; a second call releases the first call's objects before
// creating new ones.
LUMISK_API LUMISK_RETURN_CODE Lumisk_Initialize(const LUMISK_DESC& desc);

// Creates the accumulation buffers for sourceWidth x sourceHeight and maxRadius, and once
// initialised the kernels of the frames they hold that do not exist yet (the three frame
// calls' footprints in both encodings). Needs device; call again whenever the size or the
// radius changes. A refused kernel returns FAIL and leaves the effect as it was.
LUMISK_API LUMISK_RETURN_CODE Lumisk_Resize(const LUMISK_DESC& desc);

// Lumisk_Resize for options.precision, with the grids options.footprint needs and the
// kernels of every frame those grids hold at that precision (each footprint that needs no
// more grids, both encodings, and the fields of the options); the encoding is not used.
// No frame creates anything. Returns OPTIONS_TOO_SMALL or UNKNOWN_OPTION for options it
// cannot read, before any other check. Frames at another precision return
// PRECISION_MISMATCH.
LUMISK_API LUMISK_RETURN_CODE Lumisk_ResizeWithOptions(const LUMISK_DESC& desc,
                                                       const LUMISK_OPTIONS& options);

// Tent (Bartlett) footprints at full resolution. Needs a successful Lumisk_Initialize and a
// Lumisk_Resize at least as large as the descriptor, and the three views of this frame.
LUMISK_API LUMISK_RETURN_CODE Lumisk_Render(const LUMISK_DESC& desc);

// Box footprints at full resolution; same preconditions as Lumisk_Render.
LUMISK_API LUMISK_RETURN_CODE Lumisk_RenderBox(const LUMISK_DESC& desc);

// Tent footprints, merging 2x2 blocks whose four pixels all have |coc| above 2 into one
// spread; same preconditions as Lumisk_Render.
LUMISK_API LUMISK_RETURN_CODE Lumisk_RenderQuarterRes(const LUMISK_DESC& desc);

// The frame of options.footprint at options.precision, written in options.encoding; the
// three calls above are this call with 32-bit sums and gamma. Needs what they need, with
// the last resize at options.precision (a Lumisk_Resize counts as 32-bit) for a footprint
// that needs no more grids; frames at 64 bits are bit-identical from run to run, as at 32.
LUMISK_API LUMISK_RETURN_CODE Lumisk_RenderWithOptions(const LUMISK_DESC& desc,
                                                       const LUMISK_OPTIONS& options);

// Points name at the footprint's name, such as "tent", a static string that
// lives as long as the library, for a caller's menus and command lines.
// Returns UNKNOWN_OPTION for a value this library does not know, FAIL for a
// null name; neither writes name.
LUMISK_API LUMISK_RETURN_CODE Lumisk_GetFootprintName(LUMISK_FOOTPRINT footprint,
                                                      const char** name);

// What a footprint is, for a caller's menus and help, and what its frames
// need. Fields are only ever added at the end, as LUMISK_OPTIONS's are.
struct LUMISK_FOOTPRINT_INFO {
  uint32_t structSize = sizeof(LUMISK_FOOTPRINT_INFO);
  const char* name = nullptr;         // "tent", as Lumisk_GetFootprintName gives it
  const char* description = nullptr;  // "a flat square": a phrase for help text
  // The accumulation grids a resize for the footprint makes for each field:
  // near and far fields take as many again for the near field, and two for
  // the fill behind it.
  uint32_t gridsPerField = 0;
  // 1 when occlusion at depth edges cuts its far footprints (LUMISK_OCCLUSION),
  // 0 when occlusion changes only the light edges' coc.
  uint32_t cutByOcclusion = 0;
  // 1 when a fractional coc blends the footprints of the two whole radii
  // around it, 0 when it takes the whole radius below.
  uint32_t blendsRadii = 0;
  // 1 when it takes LUMISK_OPTIONS's blades and rotation, its one grid a
  // field holding a plane for each direction of its edges; 0 otherwise. It
  // lies where the first version had padding, within the same 40 bytes.
  uint32_t takesBlades = 0;
};

// Fills *info for the footprint; its strings are static and live as long as
// the library. Returns UNKNOWN_OPTION for a value this library does not know,
// FAIL for a null info or a structSize below this first version's; neither
// writes *info.
LUMISK_API LUMISK_RETURN_CODE Lumisk_GetFootprintInfo(LUMISK_FOOTPRINT footprint,
                                                      LUMISK_FOOTPRINT_INFO* info);

// Releases every GPU object the library holds; harmless when there are none. A frame
// leaves its resolve kernel and the sampler bound on the context (its views and the
// constant buffer it unbinds), and a context keeps what is bound alive: bind your own
// or call ClearState to let those two go too.
LUMISK_API LUMISK_RETURN_CODE Lumisk_Release(const LUMISK_DESC& desc);

}  // namespace ORBIQ
