// The interfaces as C structures, whose method tables name every entry, so
// that each hook goes into its entry by name and never by a counted position.
#define CINTERFACE
#include "device_hooks.h"

#include <d3d11.h>
#include <windows.h>

#include <tuple>
#include <vector>

namespace wine_check {
namespace {

// The hooks are plain functions with no room for a context argument, so they reach the sink
// through this global. It also marks that a set of hooks is in place: non-null means taken.
DeviceCallSink* g_sink = nullptr;

// TableOf and EntryOf are declared but never defined: they serve only inside decltype, to split a
// member pointer's type into its table and its entry.
template <typename Table, typename Entry>
Table TableOf(Entry Table::*);
template <typename Table, typename Entry>
Entry EntryOf(Entry Table::*);

// One entry of a method table, `&ID3D11DeviceVtbl::CreateBuffer`, and what
// it held before its hook.
template <auto Slot>
struct Hooked {
  using Table = decltype(TableOf(Slot));
  using Entry = decltype(EntryOf(Slot));
  // Each Slot instantiates its own copy of these three, so a hook reaches its original entry
  // without a lookup.
  static inline Table* table = nullptr;
  static inline Entry original = nullptr;
  static inline const char* name = nullptr;
};

// The tables lie in memory the loader made read-only.
template <typename Entry>
bool Overwrite(Entry* entry, Entry value) {
  DWORD protection = 0;
  // The entry can only be written once its page is writable; if that is refused, it is left as it
  // was.
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) return false;
  *entry = value;
  DWORD unused = 0;
  return VirtualProtect(entry, sizeof *entry, protection, &unused) != 0;
}

// Every creation method returns its object through its last argument.
template <auto Slot, typename Entry = typename Hooked<Slot>::Entry>
struct CreationHook;
// Matches an entry's function pointer type to get at its parameter list. For CreateBuffer, Args
// are the description, the initial data and the ID3D11Buffer** that receives the object, so the
// last index is 2.
template <auto Slot, typename Self, typename... Args>
struct CreationHook<Slot, HRESULT(STDMETHODCALLTYPE*)(Self*, Args...)> {
  static HRESULT STDMETHODCALLTYPE Call(Self* self, Args... args) {
    // The original runs first, because the object to report exists only once it has returned.
    const HRESULT result = Hooked<Slot>::original(self, args...);
    auto* const out = std::get<sizeof...(Args) - 1>(std::tie(args...));
    // A call with a null out pointer only validates its arguments and gives S_FALSE, so both the
    // result and the pointers are tested before the object is read.
    if (result == S_OK && out && *out) g_sink->Created(Hooked<Slot>::name, *out);
    return result;
  }
};

// CreateComputeShader has a hook of its own because the sink also gets the bytecode, which the
// general creation hook does not pass on.
HRESULT STDMETHODCALLTYPE CreateComputeShaderHook(ID3D11Device* device, const void* code,
                                                  SIZE_T size, ID3D11ClassLinkage* linkage,
                                                  ID3D11ComputeShader** shader) {
  using Entry = Hooked<&ID3D11DeviceVtbl::CreateComputeShader>;
  const HRESULT result = Entry::original(device, code, size, linkage, shader);
  if (result == S_OK && shader && *shader) {
    // Created comes before KernelCode, so the sink has already heard of the shader when its code
    // arrives. The code is the caller's memory, so a sink that needs it later must copy it.
    g_sink->Created(Entry::name, *shader);
    g_sink->KernelCode(*shader, code, size);
  }
  return result;
}

void STDMETHODCALLTYPE DispatchHook(ID3D11DeviceContext* context, UINT x, UINT y, UINT z) {
  // Told before forwarding, while the context still has the state the dispatch will run with.
  g_sink->Dispatched(x, y, z);
  Hooked<&ID3D11DeviceContextVtbl::Dispatch>::original(context, x, y, z);
}

void STDMETHODCALLTYPE DispatchIndirectHook(ID3D11DeviceContext* context, ID3D11Buffer* arguments,
                                            UINT offset) {
  // The group counts lie in the arguments buffer, not in the call, so only the fact of the
  // dispatch is passed on.
  g_sink->DispatchedIndirect();
  Hooked<&ID3D11DeviceContextVtbl::DispatchIndirect>::original(context, arguments, offset);
}

void STDMETHODCALLTYPE ClearUintHook(ID3D11DeviceContext* context, ID3D11UnorderedAccessView* view,
                                     const UINT values[4]) {
  // Only the view is reported: the sink learns neither the values nor which of the two clears was
  // called.
  g_sink->Cleared(view);
  Hooked<&ID3D11DeviceContextVtbl::ClearUnorderedAccessViewUint>::original(context, view, values);
}

void STDMETHODCALLTYPE ClearFloatHook(ID3D11DeviceContext* context, ID3D11UnorderedAccessView* view,
                                      const FLOAT values[4]) {
  g_sink->Cleared(view);
  Hooked<&ID3D11DeviceContextVtbl::ClearUnorderedAccessViewFloat>::original(context, view, values);
}

// What puts each original entry back, in the order the hooks went in.
std::vector<bool (*)()> g_restores;

// A function without arguments for each slot, so that restorers of entries with different types
// fit in one vector.
template <auto Slot>
bool Restore() {
  return Overwrite(&(Hooked<Slot>::table->*Slot), Hooked<Slot>::original);
}

template <auto Slot>
bool Install(typename Hooked<Slot>::Table* table, typename Hooked<Slot>::Entry hook,
             const char* name) {
  // All three are stored before the entry is overwritten: a call can arrive through the hook as
  // soon as it is in, and it needs the original to forward to.
  Hooked<Slot>::table = table;
  Hooked<Slot>::original = table->*Slot;
  Hooked<Slot>::name = name;
  if (!Overwrite(&(table->*Slot), hook)) return false;
  g_restores.push_back(&Restore<Slot>);
  return true;
}

template <auto Slot>
bool InstallCreation(ID3D11DeviceVtbl* table, const char* name) {
  return Install<Slot>(table, &CreationHook<Slot>::Call, name);
}

// Every creation method of ID3D11Device: the library is given that interface
// and asks for no other, so these are the only ways it can make an object.
bool InstallDeviceHooks(ID3D11DeviceVtbl* t) {
  using V = ID3D11DeviceVtbl;
  // The chain stops at the first entry that cannot be replaced, and the constructor then takes
  // back those already recorded in g_restores.
  return InstallCreation<&V::CreateBuffer>(t, "CreateBuffer") &&
         InstallCreation<&V::CreateTexture1D>(t, "CreateTexture1D") &&
         InstallCreation<&V::CreateTexture2D>(t, "CreateTexture2D") &&
         InstallCreation<&V::CreateTexture3D>(t, "CreateTexture3D") &&
         InstallCreation<&V::CreateShaderResourceView>(t, "CreateShaderResourceView") &&
         InstallCreation<&V::CreateUnorderedAccessView>(t, "CreateUnorderedAccessView") &&
         InstallCreation<&V::CreateRenderTargetView>(t, "CreateRenderTargetView") &&
         InstallCreation<&V::CreateDepthStencilView>(t, "CreateDepthStencilView") &&
         InstallCreation<&V::CreateInputLayout>(t, "CreateInputLayout") &&
         InstallCreation<&V::CreateVertexShader>(t, "CreateVertexShader") &&
         InstallCreation<&V::CreateGeometryShader>(t, "CreateGeometryShader") &&
         InstallCreation<&V::CreateGeometryShaderWithStreamOutput>(
             t, "CreateGeometryShaderWithStreamOutput") &&
         InstallCreation<&V::CreatePixelShader>(t, "CreatePixelShader") &&
         InstallCreation<&V::CreateHullShader>(t, "CreateHullShader") &&
         InstallCreation<&V::CreateDomainShader>(t, "CreateDomainShader") &&
         Install<&V::CreateComputeShader>(t, &CreateComputeShaderHook, "CreateComputeShader") &&
         InstallCreation<&V::CreateClassLinkage>(t, "CreateClassLinkage") &&
         InstallCreation<&V::CreateBlendState>(t, "CreateBlendState") &&
         InstallCreation<&V::CreateDepthStencilState>(t, "CreateDepthStencilState") &&
         InstallCreation<&V::CreateRasterizerState>(t, "CreateRasterizerState") &&
         InstallCreation<&V::CreateSamplerState>(t, "CreateSamplerState") &&
         InstallCreation<&V::CreateQuery>(t, "CreateQuery") &&
         InstallCreation<&V::CreatePredicate>(t, "CreatePredicate") &&
         InstallCreation<&V::CreateCounter>(t, "CreateCounter") &&
         InstallCreation<&V::CreateDeferredContext>(t, "CreateDeferredContext");
}

// Only these four entries are hooked; other work on the context, such as copies and bindings, goes
// by unreported.
bool InstallContextHooks(ID3D11DeviceContextVtbl* t) {
  using V = ID3D11DeviceContextVtbl;
  return Install<&V::Dispatch>(t, &DispatchHook, "Dispatch") &&
         Install<&V::DispatchIndirect>(t, &DispatchIndirectHook, "DispatchIndirect") &&
         Install<&V::ClearUnorderedAccessViewUint>(t, &ClearUintHook,
                                                   "ClearUnorderedAccessViewUint") &&
         Install<&V::ClearUnorderedAccessViewFloat>(t, &ClearFloatHook,
                                                    "ClearUnorderedAccessViewFloat");
}

// Goes through the restorers last in, first out. Each call stands to the left of the &&, so one
// failure does not keep the others from running. The list is emptied at the end, so a second call
// finds nothing to do.
bool RestoreAll() {
  bool restored = true;
  for (auto restore = g_restores.rbegin(); restore != g_restores.rend(); ++restore)
    restored = (*restore)() && restored;
  g_restores.clear();
  return restored;
}

}  // namespace

// The sink is kept by address and must outlive the hooks.
DeviceHooks::DeviceHooks(void* device, void* context, DeviceCallSink& sink) {
  // Leaves installed_ false, so this object's destructor will not pull out the hooks that belong
  // to another.
  if (g_sink) return;
  // Set before the first hook goes in, since a hook uses the sink without testing it for null.
  g_sink = &sink;
  auto* const d3dDevice = static_cast<ID3D11Device*>(device);
  auto* const d3dContext = static_cast<ID3D11DeviceContext*>(context);
  installed_ = InstallDeviceHooks(const_cast<ID3D11DeviceVtbl*>(d3dDevice->lpVtbl)) &&
               InstallContextHooks(const_cast<ID3D11DeviceContextVtbl*>(d3dContext->lpVtbl));
  if (!installed_) {
    // Whatever went in comes out: a half-hooked table is worse than none.
    static_cast<void>(RestoreAll());
    g_sink = nullptr;
  }
}

// A destructor has no way to report a failed restore; call Remove first where that matters.
DeviceHooks::~DeviceHooks() {
  static_cast<void>(Remove());
}

bool DeviceHooks::Remove() {
  // Nothing of this object's is in place, so a repeated call counts as success.
  if (!installed_) return true;
  // The entries go back before g_sink is cleared; in the other order a call through a hook would
  // meet a null sink.
  const bool restored = RestoreAll();
  installed_ = false;
  g_sink = nullptr;
  return restored;
}

}  // namespace wine_check
