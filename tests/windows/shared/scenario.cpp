/*
 * Builds the list of library calls to check, puts each into words and makes it. The footprints are
 * asked of the library first; they are crossed with the fixed settings into every frame option,
 * and Scenario turns those into steps. Describe gives a step's text and Run makes its call, both
 * choosing by the step's Call value. The steps build on each other through the descriptor's state,
 * so they are meant to run in list order.
 */
#include "scenario.h"

namespace wine_check {
namespace {

using namespace ORBIQ;

struct FieldSetting {
  LUMISK_FIELDS fields;
  LUMISK_OCCLUSION occlusion;
};

// Occlusion only ever acts in near and far fields.
constexpr FieldSetting kFieldSettings[] = {
    {LUMISK_FIELDS_SINGLE, LUMISK_OCCLUSION_OFF},
    {LUMISK_FIELDS_NEAR_AND_FAR, LUMISK_OCCLUSION_OFF},
    {LUMISK_FIELDS_NEAR_AND_FAR, LUMISK_OCCLUSION_ON},
};
constexpr LUMISK_PRECISION kPrecisions[] = {LUMISK_PRECISION_32, LUMISK_PRECISION_64};
// The order matters: Scenario puts a resize before the options that carry the first entry.
constexpr LUMISK_ENCODING kEncodings[] = {LUMISK_ENCODING_GAMMA, LUMISK_ENCODING_LINEAR};
constexpr LUMISK_ALPHA kAlphas[] = {LUMISK_ALPHA_OFF, LUMISK_ALPHA_ON};

// Far more values than the enumeration will ever have: where a library that
// answers SUCCESS for everything stops being asked.
constexpr uint32_t kMostFootprints = 256;

std::string FootprintName(LUMISK_FOOTPRINT footprint) {
  const char* name = nullptr;
  // Without a name from the library the number stands in, as in "footprint 7".
  if (Lumisk_GetFootprintName(footprint, &name) == LUMISK_RETURN_CODE_SUCCESS && name) return name;
  return "footprint " + std::to_string(uint32_t{footprint});
}

// The frame call of the three that renders the footprint, by what each is
// documented to render.
Step FrameCall(Call call, LUMISK_FOOTPRINT footprint) {
  // These must be the settings the plain call itself renders with, because ExpectedSteps makes the
  // frame's plan from them while Run passes only the descriptor.
  return {call, OptionsOf(footprint, LUMISK_PRECISION_32, LUMISK_ENCODING_GAMMA,
                          LUMISK_FIELDS_SINGLE, LUMISK_OCCLUSION_OFF, LUMISK_ALPHA_OFF)};
}

}  // namespace

const char* CallName(Call call) {
  switch (call) {
    case Call::kInitialize: return "Lumisk_Initialize";
    case Call::kResize: return "Lumisk_Resize";
    case Call::kRender: return "Lumisk_Render";
    case Call::kRenderBox: return "Lumisk_RenderBox";
    case Call::kRenderQuarterRes: return "Lumisk_RenderQuarterRes";
    case Call::kResizeWithOptions: return "Lumisk_ResizeWithOptions";
    case Call::kRenderWithOptions: return "Lumisk_RenderWithOptions";
    case Call::kRelease: return "Lumisk_Release";
  }
  // Reached only by a value outside the enumeration. With no default label, a compiler can warn
  // about a Call that lacks a case.
  return "?";
}

bool RendersFrame(Call call) {
  // ExpectedSteps plans a frame only for these calls; a new frame call left out here would have no
  // dispatches recorded.
  return call == Call::kRender || call == Call::kRenderBox || call == Call::kRenderQuarterRes ||
         call == Call::kRenderWithOptions;
}

std::string DescribeOptions(const LUMISK_OPTIONS& options) {
  // The precision is printed as the enumerator's own number. Occlusion and alpha add text only
  // when on, and an encoding or fields value other than the one tested reads as gamma or one
  // field.
  return FootprintName(options.footprint) + ", " + std::to_string(uint32_t{options.precision}) +
         "-bit, " + (options.encoding == LUMISK_ENCODING_LINEAR ? "linear" : "gamma") + ", " +
         (options.fields == LUMISK_FIELDS_NEAR_AND_FAR ? "near and far" : "one field") +
         (options.occlusion == LUMISK_OCCLUSION_ON ? ", occlusion on" : "") +
         (options.alpha == LUMISK_ALPHA_ON ? ", alpha" : "");
}

std::string Describe(const Step& step) {
  // The other calls get empty brackets, including the three plain frame calls, although their
  // steps hold options.
  const bool takesOptions =
      step.call == Call::kResizeWithOptions || step.call == Call::kRenderWithOptions;
  return std::string(CallName(step.call)) + "(" +
         (takesOptions ? DescribeOptions(step.options) : std::string()) + ")";
}

FootprintNames AskFootprintNames() {
  FootprintNames answers = {{}, {}, LUMISK_RETURN_CODE_SUCCESS, false};
  for (uint32_t value = 0; value < kMostFootprints; ++value) {
    // Reset for each value, so a SUCCESS that leaves the pointer untouched is caught as nameless
    // too. In that case, or when the limit is reached, `end` stays SUCCESS.
    const char* name = nullptr;
    answers.end = Lumisk_GetFootprintName(LUMISK_FOOTPRINT(value), &name);
    if (answers.end != LUMISK_RETURN_CODE_SUCCESS) break;
    if (!name) {
      answers.nameless = true;
      break;
    }
    // Both lists grow together, so names[i] belongs to footprints[i].
    answers.footprints.push_back(LUMISK_FOOTPRINT(value));
    answers.names.emplace_back(name);
  }
  return answers;
}

LUMISK_OPTIONS OptionsOf(LUMISK_FOOTPRINT footprint, LUMISK_PRECISION precision,
                         LUMISK_ENCODING encoding, LUMISK_FIELDS fields, LUMISK_OCCLUSION occlusion,
                         LUMISK_ALPHA alpha) {
  // Set by field name, so the order of the struct's members does not matter.
  LUMISK_OPTIONS options;
  options.footprint = footprint;
  options.precision = precision;
  options.encoding = encoding;
  options.fields = fields;
  options.occlusion = occlusion;
  options.alpha = alpha;
  return options;
}

std::vector<LUMISK_OPTIONS> EveryFrameOption(std::span<const LUMISK_FOOTPRINT> footprints) {
  std::vector<LUMISK_OPTIONS> every;
  // Each footprint yields 2 alphas x 2 precisions x 3 field settings x 2 encodings = 24 options.
  // Encoding is the innermost loop, so the two options that differ only in encoding are
  // neighbours, which Scenario relies on.
  for (LUMISK_ALPHA alpha : kAlphas)
    for (LUMISK_PRECISION precision : kPrecisions)
      for (const FieldSetting& setting : kFieldSettings)
        for (LUMISK_FOOTPRINT footprint : footprints)
          for (LUMISK_ENCODING encoding : kEncodings)
            every.push_back(OptionsOf(footprint, precision, encoding, setting.fields,
                                      setting.occlusion, alpha));
  return every;
}

std::vector<Step> Scenario(std::span<const LUMISK_FOOTPRINT> footprints) {
  std::vector<Step> steps = {
      {Call::kInitialize, {}},
      {Call::kResize, {}},
      FrameCall(Call::kRender, LUMISK_FOOTPRINT_TENT),
      FrameCall(Call::kRenderBox, LUMISK_FOOTPRINT_BOX),
      FrameCall(Call::kRenderQuarterRes, LUMISK_FOOTPRINT_BLOCK),
  };
  // Each frame after a resize of its own options, which the encoding does not change.
  for (const LUMISK_OPTIONS& options : EveryFrameOption(footprints)) {
    // One resize serves the two frames after it: resize, gamma frame, linear frame. Three
    // footprints give 72 frames and 36 resizes.
    if (options.encoding == kEncodings[0]) steps.push_back({Call::kResizeWithOptions, options});
    steps.push_back({Call::kRenderWithOptions, options});
  }
  // An initialise after a resize creates that resize's kernels as well.
  const Step last = steps.back();
  steps.push_back({Call::kInitialize, {}});
  steps.push_back(last);
  steps.push_back({Call::kRelease, {}});
  return steps;
}

LUMISK_RETURN_CODE Run(const Step& step, const LUMISK_DESC& desc) {
  // Only the two WithOptions calls pass the step's options on; the others read nothing but the
  // descriptor.
  switch (step.call) {
    case Call::kInitialize: return Lumisk_Initialize(desc);
    case Call::kResize: return Lumisk_Resize(desc);
    case Call::kRender: return Lumisk_Render(desc);
    case Call::kRenderBox: return Lumisk_RenderBox(desc);
    case Call::kRenderQuarterRes: return Lumisk_RenderQuarterRes(desc);
    case Call::kResizeWithOptions: return Lumisk_ResizeWithOptions(desc, step.options);
    case Call::kRenderWithOptions: return Lumisk_RenderWithOptions(desc, step.options);
    case Call::kRelease: return Lumisk_Release(desc);
  }
  // A value outside the enumeration counts as a failed call, which makes ExpectedSteps stop.
  return LUMISK_RETURN_CODE_FAIL;
}

}  // namespace wine_check
