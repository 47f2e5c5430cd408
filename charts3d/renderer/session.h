// The rendering session: the Direct3D object, the one device on the module's hidden surface
// window, the render target through which frames reach system memory, the shared unit meshes
// and the floating-point control word of the device.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>
#include <wrl/client.h>

#include <map>
#include <vector>

using Microsoft::WRL::ComPtr;

// An object-space bounding box of a mesh.
struct MeshBounds {
  D3DXVECTOR3 min, max;
};

// What a ray is cast at: the mesh's box, the corners of its faces three by three (faces whose
// indexes lie outside the vertices left out), and a box round each run of kFacesPerRun faces,
// widened a little so that a face hit on its edge is never missed.
struct MeshShape {
  static constexpr size_t kFacesPerRun = 32;
  MeshBounds box;
  std::vector<D3DXVECTOR3> corners;
  std::vector<MeshBounds> runs;
};

class Session {
 public:
  // Creates a session with a device (hardware, else the software rasteriser beside the
  // module); throws hr_message when there is none.
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  IDirect3DDevice9* device() const { return device_.Get(); }
  IDirect3DSurface9* target() const { return target_.Get(); }
  ComPtr<ID3DXMesh> unitCylinder();
  ComPtr<ID3DXMesh> unitSquare();
  // Triangle n (1 to 8) of the unit square's halves in the z = 0 plane.
  ComPtr<ID3DXMesh> unitTriangle(int n);
  // The bounding box and faces of a mesh, read once per mesh the session has seen.
  const MeshShape& meshShape(ID3DXMesh* mesh);
  // Recovers a lost device; gives up after 10 seconds with the last result.
  void checkDevice();
  // Counts a draw call issued. After every kDrawsPerWait draws the device is asked to mark the
  // point reached, and the caller waits until the mark before it has been passed: the work the
  // device holds queued stays within two runs of draws, so that a frame of many large meshes
  // cannot fill the driver's memory (on a software rasteriser in a 32-bit process, up to the
  // point where its surfaces and further devices can no longer be made).
  static constexpr int kDrawsPerWait = 32;
  void drawIssued();

  D3DPRESENT_PARAMETERS presentation_{};
  unsigned savedControlWord_ = 0;
  unsigned deviceControlWord_ = 0;
  // The device type in use and the multisampling the device was made with.
  D3DDEVTYPE deviceType_ = D3DDEVTYPE_HAL;

 private:
  void createDevice(D3DDEVTYPE type);
  void createTarget();
  void releaseMarks();

  ComPtr<IDirect3D9> direct3d_;
  ComPtr<IDirect3DDevice9> device_;
  ComPtr<IDirect3DSurface9> target_;
  // The two marks of drawIssued, the one to issue next, and the draws since the last mark;
  // marksMade_ is set once they were made, or found unavailable (then no draw waits), and
  // markPending_ once the mark a wait is for has been issued.
  ComPtr<IDirect3DQuery9> marks_[2];
  int nextMark_ = 0;
  int drawsSinceMark_ = 0;
  bool marksMade_ = false;
  bool markPending_ = false;
  ComPtr<ID3DXMesh> unitCylinder_;
  ComPtr<ID3DXMesh> unitSquare_;
  ComPtr<ID3DXMesh> unitTriangles_[8];
  // Held meshes with their shapes; the reference keeps an address from being reused.
  std::map<ID3DXMesh*, std::pair<ComPtr<ID3DXMesh>, MeshShape>> bounds_;
};

// The module's hidden device window.
extern HWND g_surfaceWindow;
// The folder of this module, with a trailing backslash.
const wchar_t* moduleFolder();
