// A recording device, a descriptor for a 100 x 60 frame with radius 4 and the
// caller's three views, all made on the device. Every test starts from the
// state a fresh process has; TearDown releases the library and the views and
// then checks that every object the device handed out was released once.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "lumisk.h"
#include "lumisk_state.h"
#include "recording_device.h"

namespace lumisk_test {

class LumiskTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Initialise and resize for desc, name the library's objects, forget the calls.
  void MakeReady();
  // Labels the library's objects: kernels by the code they were created from,
  // the grids and their views "accumulationA", "accumulationAView", and so on,
  // the others by the state field that holds them ("paramsBuffer").
  void NameLibraryObjects();

  // The calls since the last ClearCalls, one line each (see Describe).
  std::vector<std::string> CallLines() const;
  // The bytes each Unmap since the last ClearCalls took from a mapping.
  std::vector<std::vector<std::byte>> Uploads() const;
  // The objects handed out by Create* calls since the last ClearCalls, null for
  // refused ones.
  std::vector<const void*> Created() const;
  // The non-null object pointers of the state, in field order.
  std::vector<const void*> HeldByState() const;

  // What the device handed out after SetUp: the library's objects.
  std::vector<const TrackedObject*> LibraryObjects() const;
  // Each object released exactly once and never retained.
  static void ExpectReleasedOnce(const std::vector<const TrackedObject*>& objects);

  RecordingDevice device;
  ORBIQ::LUMISK_DESC desc;
  ORBIQ::LumiskState& state = ORBIQ::ProcessState();

 private:
  void MakeCallerViews();
  // Everything released once, the device and its context left with their one
  // reference, nothing misused.
  void ExpectDeviceLeftClean() const;

  ID3D11Texture2D* colorTexture_ = nullptr;
  ID3D11Texture2D* cocTexture_ = nullptr;
  ID3D11Texture2D* resultTexture_ = nullptr;
  size_t callerObjectCount_ = 0;
};

}  // namespace lumisk_test
