// The rendering session: Direct3D object, device, render target and shared unit meshes.
#include "session.h"

#include <float.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "check.h"
#include "mesh_buffers.h"

namespace {

// Attempts of CreateDevice while video memory is short, and the wait of checkDevice.
constexpr int kOutOfMemoryAttempts = 5;
constexpr DWORD kRetryWaitMs = 1000;
// With one wait per attempt, checkDevice gives up after about ten seconds.
constexpr int kResetAttempts = 10;

// A mask of 0 reads the floating-point control word without changing it.
unsigned currentControlWord() { return _control87(0, 0); }

// Unset or empty counts as wanted; otherwise only the first letter decides, so "true" turns
// multisampling on and "1" turns it off.
bool multisamplingWanted() {
  const char* value = std::getenv("KX_GRAPH_MULTISAMPLING");
  return !value || !*value || *value == 'T' || *value == 't';
}

// order lists the corners of v in drawing sequence, so two shapes can share their points and
// differ in winding only.
struct TriangleShape {
  float v[3][2];
  WORD order[3];
};
// The four halves of the unit square (lower left, lower right, upper right, upper left),
// first with one winding, then with the other.
constexpr TriangleShape kTriangles[8] = {
    {{{0, 0}, {1, 0}, {0, 1}}, {0, 2, 1}}, {{{0, 0}, {1, 0}, {1, 1}}, {0, 2, 1}}, {{{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}},
    {{{0, 0}, {1, 0}, {1, 1}}, {0, 1, 2}}, {{{1, 1}, {0, 1}, {1, 0}}, {0, 2, 1}}, {{{0, 0}, {1, 1}, {0, 1}}, {0, 2, 1}},
    {{{1, 1}, {0, 1}, {1, 0}}, {0, 1, 2}}, {{{0, 0}, {1, 1}, {0, 1}}, {0, 1, 2}},
};

}  // namespace

Session::Session() {
  // Creating a Direct3D 9 device without the FPU-preserve flag can switch the x87 unit to single
  // precision, so the control word is recorded both before and after creation.
  savedControlWord_ = currentControlWord();
  // Direct3DCreate9 hands over a reference already counted; Attach takes it without adding
  // another.
  direct3d_.Attach(Direct3DCreate9(D3D_SDK_VERSION));
  if (!direct3d_) KX_FAIL(E_NOINTERFACE, "E_NOINTERFACE");
  createDevice(D3DDEVTYPE_HAL);
  // createDevice reports a failed device creation by leaving device_ empty instead of throwing,
  // which lets the software device be tried next.
  if (!device_) {
    // The software rasteriser is taken from this module's folder only.
    std::wstring path = std::wstring(moduleFolder()) + L"RGB9Rast_1.dll";
    // The library stays loaded, since the registered software device runs code from it.
    if (HMODULE rasteriser = LoadLibraryW(path.c_str())) {
      if (FARPROC entry = GetProcAddress(rasteriser, "D3D9GetSWInfo")) {
        direct3d_->RegisterSoftwareDevice(reinterpret_cast<void*>(entry));
        createDevice(D3DDEVTYPE_SW);
      }
    }
  }
  deviceControlWord_ = currentControlWord();
  if (!device_) KX_FAIL(D3DERR_NOTAVAILABLE, "no Direct3D device");
}

Session::~Session() {
  // The order is by dependence: the cached shapes hold references to meshes, the meshes, marks and
  // target belong to the device, and the device belongs to the Direct3D object.
  bounds_.clear();
  for (int i = 7; i >= 0; --i) unitTriangles_[i].Reset();
  unitSquare_.Reset();
  unitCylinder_.Reset();
  releaseMarks();
  target_.Reset();
  device_.Reset();
  direct3d_.Reset();
}

void Session::createDevice(D3DDEVTYPE type) {
  D3DDISPLAYMODE dm{};
  KX_CHECK(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &dm));
  D3DCAPS9 caps{};
  // The result goes unchecked because caps starts zeroed: after a failure the test below picks
  // software vertex processing.
  direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &caps);
  presentation_ = D3DPRESENT_PARAMETERS{};
  presentation_.BackBufferWidth = 640;
  presentation_.BackBufferHeight = 480;
  presentation_.BackBufferFormat = dm.Format;
  presentation_.BackBufferCount = 1;
  presentation_.SwapEffect = D3DSWAPEFFECT_DISCARD;
  presentation_.hDeviceWindow = g_surfaceWindow;
  presentation_.Windowed = TRUE;
  presentation_.EnableAutoDepthStencil = TRUE;
  presentation_.AutoDepthStencilFormat = D3DFMT_D24S8;
  if (multisamplingWanted() && type != D3DDEVTYPE_SW) {
    // Tries the highest sample count first and keeps the first one supported. Quality counts from
    // 0, so 4 reported levels make 3 the best.
    for (int n = 16; n >= 1; --n) {
      DWORD levels = 0;
      if (SUCCEEDED(direct3d_->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, type, dm.Format, FALSE,
                                                          (D3DMULTISAMPLE_TYPE)n, &levels))) {
        presentation_.MultiSampleType = (D3DMULTISAMPLE_TYPE)n;
        presentation_.MultiSampleQuality = levels ? levels - 1 : 0;
        break;
      }
    }
  }
  DWORD flags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  HRESULT result = E_FAIL;
  for (int attempt = 0; attempt < kOutOfMemoryAttempts; ++attempt) {
    device_.Reset();
    result = direct3d_->CreateDevice(D3DADAPTER_DEFAULT, type, nullptr, flags, &presentation_,
                                     device_.ReleaseAndGetAddressOf());
    if (result != D3DERR_OUTOFVIDEOMEMORY) break;
    device_.Reset();
    // Multisampled buffers need more video memory, so every further attempt does without them.
    presentation_.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentation_.MultiSampleQuality = 0;
    Sleep(kRetryWaitMs);
  }
  if (FAILED(result)) {
    device_.Reset();
    return;
  }
  deviceType_ = type;
  createTarget();
}

void Session::createTarget() {
  // The target matches the back buffer in size and format but has a single sample per pixel and
  // cannot be locked.
  KX_CHECK(device_->CreateRenderTarget(presentation_.BackBufferWidth, presentation_.BackBufferHeight,
                                       presentation_.BackBufferFormat, D3DMULTISAMPLE_NONE, 0, FALSE,
                                       target_.ReleaseAndGetAddressOf(), NULL));
}

void Session::checkDevice() {
  HRESULT result = device_->TestCooperativeLevel();
  if (result == D3D_OK) return;
  // Reset fails while render targets or queries are alive, so both go first. The unit meshes are
  // in managed memory and survive.
  releaseMarks();
  target_.Reset();
  for (int attempt = 0;; ++attempt) {
    if (attempt == kResetAttempts) KX_FAIL(result, "device()->Reset(&presentation_)");
    Sleep(kRetryWaitMs);
    result = device_->TestCooperativeLevel();
    if (result == D3D_OK) break;
    // Reset is allowed only in this state; while the device is still lost, the loop just waits and
    // asks again.
    if (result == D3DERR_DEVICENOTRESET) {
      result = device_->Reset(&presentation_);
      if (result == D3D_OK) break;
    }
  }
  // Only the target is made anew here; drawIssued creates the marks again when it next needs them.
  createTarget();
}

void Session::releaseMarks() {
  marks_[0].Reset();
  marks_[1].Reset();
  nextMark_ = drawsSinceMark_ = 0;
  // Clearing marksMade_ lets drawIssued try to create the queries again.
  marksMade_ = markPending_ = false;
}

// Keeps the processor from running far ahead of the graphics device. Every kDrawsPerWait draws a
// mark goes into the command stream, and the caller then waits for the mark before it, so up to
// about one batch stays queued while the next is prepared.
void Session::drawIssued() {
  if (++drawsSinceMark_ < kDrawsPerWait) return;
  drawsSinceMark_ = 0;
  if (!marksMade_) {
    // Set before the attempt, so a device without event queries is asked only once. If either
    // query fails both are dropped, which lets marks_[0] stand for the pair.
    marksMade_ = true;
    if (FAILED(device_->CreateQuery(D3DQUERYTYPE_EVENT, marks_[0].GetAddressOf())) ||
        FAILED(device_->CreateQuery(D3DQUERYTYPE_EVENT, marks_[1].GetAddressOf()))) {
      marks_[0].Reset();
      marks_[1].Reset();
    }
  }
  if (!marks_[0]) return;
  marks_[nextMark_]->Issue(D3DISSUE_END);
  // The first time, mark 0 is issued and nothing is awaited. The second time mark 1 is issued and
  // the index returns to 0, the older mark, which is then waited for and free to be issued again.
  nextMark_ ^= 1;
  if (!markPending_) {
    markPending_ = true;
    return;
  }
  // S_FALSE while the device is still short of the mark; a lost device answers an error and
  // ends the wait (the next call's device check recovers it). The queued work is handed on
  // once: a flush at every look would break it into needless pieces.
  IDirect3DQuery9* mark = marks_[nextMark_].Get();
  if (mark->GetData(nullptr, 0, D3DGETDATA_FLUSH) != S_FALSE) return;
  while (mark->GetData(nullptr, 0, 0) == S_FALSE) SwitchToThread();
}

ComPtr<ID3DXMesh> Session::unitCylinder() {
  // Built on first use and kept. Radius 0.5 and length 1 make the scale factors of a transform
  // equal to the final diameter and length.
  if (!unitCylinder_)
    KX_CHECK(D3DXCreateCylinder(device_.Get(), 0.5, 0.5, 1, 100, 100, unitCylinder_.ReleaseAndGetAddressOf(), 0));
  return unitCylinder_;
}

ComPtr<ID3DXMesh> Session::unitSquare() {
  // A very thin box centred on the origin, so the square has a face on both sides; the unit
  // triangles instead span 0 to 1 and face one way.
  if (!unitSquare_) KX_CHECK(D3DXCreateBox(device_.Get(), 1, 1, 0.00001f, unitSquare_.ReleaseAndGetAddressOf(), 0));
  return unitSquare_;
}

ComPtr<ID3DXMesh> Session::unitTriangle(int n) {
  // n runs from 1 to 8 and is not checked; n = 3 uses the third shape and slot 2.
  ComPtr<ID3DXMesh>& slot = unitTriangles_[n - 1];
  if (slot) return slot;
  const TriangleShape& shape = kTriangles[n - 1];
  ComPtr<ID3DXMesh> flat;
  KX_CHECK(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device_.Get(), flat.GetAddressOf()));
  {
    VertexBuffer vertices(flat.Get());
    for (int i = 0; i < 3; ++i) vertices.position(i) = D3DXVECTOR3(shape.v[i][0], shape.v[i][1], 0);
    TriangleBuffer faces(flat.Get());
    for (int i = 0; i < 3; ++i) faces.face(0)[i] = shape.order[i];
  }
  ComPtr<ID3DXMesh> lit;
  KX_CHECK(flat->CloneMeshFVF(D3DXMESH_MANAGED, flat->GetFVF() | D3DFVF_NORMAL, device_.Get(), lit.GetAddressOf()));
  KX_CHECK(D3DXComputeNormals(lit.Get(), 0));
  // The slot is filled only after every step has succeeded, so a failure leaves it empty and the
  // next call starts afresh.
  slot = lit;
  return slot;
}

// The shape is computed once per mesh and found again by address. The cache holds a reference to
// the mesh, so the address cannot pass to another mesh while the entry exists; later changes to
// the vertices are not picked up.
const MeshShape& Session::meshShape(ID3DXMesh* mesh) {
  auto found = bounds_.find(mesh);
  if (found != bounds_.end()) return found->second.second;
  MeshShape shape{{{0, 0, 0}, {0, 0, 0}}, {}, {}};
  BYTE* vertices = nullptr;
  KX_CHECK(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices));
  const DWORD stride = D3DXGetFVFVertexSize(mesh->GetFVF()), vertexCount = mesh->GetNumVertices();
  HRESULT result = D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(vertices), vertexCount, stride,
                                          &shape.box.min, &shape.box.max);
  void* indexes = nullptr;
  // If the index buffer cannot be locked, the box is still valid, but corners and runs stay empty.
  if (SUCCEEDED(result) && SUCCEEDED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexes))) {
    const bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    const DWORD faces = mesh->GetNumFaces();
    shape.corners.reserve(size_t(faces) * 3);
    for (DWORD f = 0; f < faces; ++f) {
      DWORD i[3];
      for (int k = 0; k < 3; ++k)
        i[k] = wide ? static_cast<const std::uint32_t*>(indexes)[3 * f + k]
                    : static_cast<const std::uint16_t*>(indexes)[3 * f + k];
      // A face that points past the vertex buffer is left out, so corners may hold fewer than
      // three entries per mesh face.
      if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
      for (int k = 0; k < 3; ++k)
        shape.corners.push_back(*reinterpret_cast<const D3DXVECTOR3*>(vertices + size_t(i[k]) * stride));
    }
    mesh->UnlockIndexBuffer();
  }
  mesh->UnlockVertexBuffer();
  // This check may throw, so it waits until both buffers are unlocked.
  KX_CHECK(result);
  // The runs' boxes are widened by a thousandth of the mesh's largest extent.
  const D3DXVECTOR3 extent = shape.box.max - shape.box.min;
  // A largest extent of 200 gives 0.2 on every side. The lower limit of 1e-6 keeps the slack above
  // zero even for a mesh shrunk to a point, and the slack gives flat runs some thickness.
  const float slack = 1e-3f * std::max({extent.x, extent.y, extent.z, 1e-6f});
  const size_t perRun = MeshShape::kFacesPerRun * 3;
  // Each pass covers the next kFacesPerRun faces, three corners each; the last run may be shorter.
  for (size_t start = 0; start < shape.corners.size(); start += perRun) {
    MeshBounds run{shape.corners[start], shape.corners[start]};
    for (size_t k = start, end = std::min(start + perRun, shape.corners.size()); k < end; ++k) {
      D3DXVec3Minimize(&run.min, &run.min, &shape.corners[k]);
      D3DXVec3Maximize(&run.max, &run.max, &shape.corners[k]);
    }
    run.min -= D3DXVECTOR3(slack, slack, slack);
    run.max += D3DXVECTOR3(slack, slack, slack);
    shape.runs.push_back(run);
  }
  return bounds_.emplace(mesh, std::make_pair(ComPtr<ID3DXMesh>(mesh), std::move(shape))).first->second.second;
}
