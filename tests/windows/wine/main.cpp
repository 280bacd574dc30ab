// lumisk_wine_check --renderer opengl|vulkan --expected FOLDER
//
// lumisk.dll in a Windows process under Wine, as a renderer uses it, on a
// Direct3D 11 device of wined3d's renderer given (the prefix's registry picks
// it; the check confirms it), held to what the Linux build of the same
// sources wrote into FOLDER (tests/windows/expectations): every entry point
// and its result, the debug name of every object the library creates, each
// frame's clears and dispatches against its plan, and the CPU engine's frames.
// Prints what it checked, a failure a line on standard error, and ends with
// "renderer: ..." and "summary: ..."; exit status 1 on any failure, 2 for a
// wrong command line.
#include <stdio.h>

#include <fstream>
#include <string>
#include <string_view>

#include "call_recorder.h"
#include "caller_views.h"
#include "checksum_check.h"
#include "cpu_engine_check.h"
#include "cpu_frames_file.h"
#include "device_hooks.h"
#include "failures.h"
#include "hooks_probe.h"
#include "library_answers.h"
#include "scenario.h"
#include "scenario_check.h"
#include "step_listing.h"
#include "wine_device.h"

namespace wine_check {
namespace {

struct Arguments {
  Renderer renderer = Renderer::kOpenGl;
  std::string expected;
};

// Reads the options as pairs of name and value, in any order; a repeated option keeps its last
// value.
bool ReadArguments(int argc, char** argv, Arguments& arguments) {
  bool renderer = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    // A renderer that does not parse falls through both tests to the last branch, so it is refused
    // just like an unknown option.
    if (name == "--renderer" && ParseRenderer(argv[i + 1], arguments.renderer))
      renderer = true;
    else if (name == "--expected")
      arguments.expected = argv[i + 1];
    else
      return false;
  }
  // argc counts the program's name, so complete pairs make it odd. With argc 4 the loop reads one
  // pair and leaves the last word unread; the remainder test catches that.
  return argc % 2 == 1 && renderer && !arguments.expected.empty();
}

// Fills `steps` and `frames` from the folder's two files. The CPU frames are read only if the
// listing was accepted, so `error` describes the first thing that went wrong.
bool ReadExpected(const std::string& folder, std::vector<StepRecord>& steps, CpuFrames& frames,
                  std::string& error) {
  std::ifstream listing(folder + "/steps.txt");
  if (!listing) {
    error = "cannot open " + folder + "/steps.txt";
    return false;
  }
  return ReadListing(listing, steps, error) &&
         ReadCpuFrames(folder + "/cpu_frames.bin", frames, error);
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  // The separator goes in only once there is text before it, so one part stands alone and no parts
  // give an empty string.
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

// The counts 1, 2, 5, 0 become "1, 2, 5, one a core".
std::string ThreadCounts(const std::vector<uint32_t>& threads) {
  std::vector<std::string> counts;
  for (uint32_t count : threads)
    counts.push_back(count ? std::to_string(count) : std::string("one a core"));
  return Joined(counts, ", ");
}

// What was checked; its claims only when nothing failed.
void PrintSummary(const std::string& version, const FootprintNames& footprints,
                  const ScenarioCounts& scenario, const CpuCounts& cpu, int checksums,
                  int failures) {
  std::vector<std::string> calls;
  for (const auto& [call, count] : scenario.calls)
    calls.push_back(call + " x" + std::to_string(count));
  // A failed run lists what was called and counted but makes no claim that anything matched.
  if (failures) {
    printf(
        "summary: FAILED, %d failures in: Lumisk_GetVersion, Lumisk_GetFootprintName, %s; %zu "
        "objects created; %zu dispatches and %zu clears recorded; %zu Lumisk_RenderCpu\n",
        failures, Joined(calls, ", ").c_str(), scenario.objects, scenario.dispatches,
        scenario.clears, cpu.renders);
    return;
  }
  printf(
      "summary: Lumisk_GetVersion %s; Lumisk_GetFootprintName %s, then UNKNOWN_OPTION; %s: "
      "SUCCESS; %zu objects created, each named \"Lumisk ...\" as on Linux; %zu dispatches "
      "and %zu clears as the frame plans; CPU engine: %zu frames x %zu thread counts (%s) = "
      "%zu Lumisk_RenderCpu equal to the Linux build's (%zu linear bit for bit, %zu gamma "
      "within 1e-6 relative, %zu of them bit for bit); the stand-ins' container checksum as "
      "D3DCompile's on %d containers\n",
      version.c_str(), Joined(footprints.names, ", ").c_str(), Joined(calls, ", ").c_str(),
      scenario.objects, scenario.dispatches, scenario.clears, cpu.outputs, cpu.threads.size(),
      ThreadCounts(cpu.threads).c_str(), cpu.renders, cpu.linear, cpu.renders - cpu.linear,
      cpu.gammaSameBits, checksums);
}

// Returns the exit status. What later steps depend on (expectations, device, views, hooks) ends
// the run at once when it fails; other failures are collected so that one run shows them all.
int Check(const Arguments& arguments) {
  Failures failures;
  std::vector<StepRecord> steps;
  CpuFrames frames;
  std::string error;
  WineDevice wine;
  CallerViews views;
  // The files are read first, so a wrong folder is reported without creating a device.
  if (!ReadExpected(arguments.expected, steps, frames, error) ||
      !CreateWineDevice(arguments.renderer, wine, error)) {
    failures.Add(error);
    return 1;
  }
  // Printed this early so that a run that fails later still says which renderer it ran on.
  printf("renderer: %s (%s)\n", RendererName(arguments.renderer), wine.adapter.c_str());
  if (!CreateCallerViews(wine.device.Get(), views)) {
    failures.Add("the device refused the caller's textures and views");
    return 1;
  }

  const int checksums = CheckChecksumsAgainstCompiler(failures);
  const std::string version = CheckVersion(failures);
  const FootprintNames footprints = CheckFootprintNames(failures);

  // The description takes plain pointers from `wine` and `views`, which hold the references and
  // must stay alive as long as it is used.
  ORBIQ::LUMISK_DESC desc;
  desc.sourceWidth = kFrameWidth;
  desc.sourceHeight = kFrameHeight;
  desc.scaleExponent = kFrameScaleExponent;
  desc.maxRadius = kFrameMaxRadius;
  desc.device = wine.device.Get();
  desc.deviceContext = wine.context.Get();
  desc.colorView = views.color.Get();
  desc.cocView = views.coc.Get();
  desc.resultView = views.outputView.Get();

  ScenarioCounts scenario;
  {
    // The recorder is declared before the hooks and so destroyed after them, also on the early
    // return below; the hooks never outlive their sink.
    CallRecorder recorder(wine.context.Get(), views.outputView.Get());
    DeviceHooks hooks(wine.device.Get(), wine.context.Get(), recorder);
    if (!hooks.installed()) {
      failures.Add("the device's method tables would not take the hooks");
      return 1;
    }
    // Run before the scenario, whose counts mean something only if the hooks do report.
    ProbeHooks(wine.device.Get(), wine.context.Get(), views.outputView.Get(), recorder, failures);
    scenario =
        CheckScenario(desc, wine.context.Get(), recorder, steps, footprints.footprints, failures);
    // Called by hand because the destructor would drop the result.
    if (!hooks.Remove())
      failures.Add("the device's method tables would not take back their entries");
  }
  // Comes after the hooks are out, so this work on the context is not reported to the recorder.
  if (!ReadBackOutput(wine.context.Get(), views))
    failures.Add("the output would not read back after the frames");
  // Most context methods return nothing, so a device lost during the frames would not show in
  // their results; this call gives S_OK only while the device is still there.
  if (wine.device->GetDeviceRemovedReason() != S_OK) failures.Add("the device was removed");

  const CpuCounts cpu = CheckCpuEngine(frames, failures);
  PrintSummary(version, footprints, scenario, cpu, checksums, failures.count());
  return failures.count() ? 1 : 0;
}

}  // namespace
}  // namespace wine_check

// Status 2 is kept for the command line, so a caller can tell wrong usage from a failed check.
int main(int argc, char** argv) {
  wine_check::Arguments arguments;
  if (!wine_check::ReadArguments(argc, argv, arguments)) {
    fprintf(stderr, "usage: %s --renderer opengl|vulkan --expected FOLDER\n", argv[0]);
    return 2;
  }
  return wine_check::Check(arguments);
}
