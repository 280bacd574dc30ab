// One small object of every kind the layer creates, for the tests that go
// through all of them: reference counts, leak checks, fault injection.
#pragma once

#include <d3d11.h>

#include <ostream>
#include <vector>

#include "attempt.h"
#include "layer_test.h"

enum class ObjectKind {
  kStructuredBuffer,
  kConstantBuffer,
  kStagingBuffer,
  kTexture,
  kTextureWithData,
  kStagingTexture,
  kTextureSrv,
  kTextureUav,
  kBufferSrv,
  kBufferUav,
  kSampler,
  kShader,
};

const std::vector<ObjectKind>& AllObjectKinds();
const char* ObjectKindName(ObjectKind kind);
// Names the kind in test names and messages.
void PrintTo(ObjectKind kind, std::ostream* out);

// The resources the views are made of: a 4 x 4 R32G32B32A32_FLOAT texture and
// a 16-element structured buffer, both bindable as SRV and UAV.
struct ViewSources {
  OwnedRef<ID3D11Texture2D> texture;
  OwnedRef<ID3D11Buffer> buffer;
};
HRESULT CreateViewSources(ID3D11Device* device, ViewSources& sources);

Attempt CreateObject(ID3D11Device* device, ObjectKind kind, const ViewSources& sources);

// A layer test with the view sources made, released before the leak check.
class WithViewSources : public LayerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  ViewSources sources_;
};

// A layer test over every object kind, one kind per case.
class EachObjectKind : public WithViewSources, public ::testing::WithParamInterface<ObjectKind> {
 protected:
  Attempt Create() { return CreateObject(device(), GetParam(), sources_); }
};
