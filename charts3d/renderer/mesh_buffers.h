// Holders of Direct3D resources in use: a surface's GDI device context and the locked vertex,
// 16-bit index and attribute buffers of a mesh. Each releases what it took on destruction;
// indexed access outside the buffer throws hr_message with result -1.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>
#include <wrl/client.h>

#include <cstdint>

class SurfaceDC {
 public:
  explicit SurfaceDC(IDirect3DSurface9* surface);
  ~SurfaceDC();
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;
  HDC dc() const { return hdc_; }

 private:
  Microsoft::WRL::ComPtr<IDirect3DSurface9> surface_;
  HDC hdc_ = nullptr;
};

// One locked buffer of a mesh; Kind selects the vertex, index or attribute buffer.
class MeshBuffer {
 public:
  enum Kind { Vertices, Triangles, Attributes };
  MeshBuffer(ID3DXMesh* mesh, Kind kind);
  ~MeshBuffer();
  MeshBuffer(const MeshBuffer&) = delete;
  MeshBuffer& operator=(const MeshBuffer&) = delete;
  // Element i: a vertex, a face of three 16-bit indexes or a face's 32-bit attribute.
  void* at(int i) const;
  int last() const { return last_; }

 private:
  Microsoft::WRL::ComPtr<ID3DXMesh> mesh_;
  Kind kind_;
  std::uint8_t* buffer_ = nullptr;
  int last_ = -1;
  int elementSize_ = 0;
};

class VertexBuffer : public MeshBuffer {
 public:
  explicit VertexBuffer(ID3DXMesh* mesh) : MeshBuffer(mesh, Vertices) {}
  D3DXVECTOR3& position(int i) const { return *static_cast<D3DXVECTOR3*>(at(i)); }
};

class TriangleBuffer : public MeshBuffer {
 public:
  explicit TriangleBuffer(ID3DXMesh* mesh) : MeshBuffer(mesh, Triangles) {}
  std::uint16_t* face(int i) const { return static_cast<std::uint16_t*>(at(i)); }
};

class AttributeBuffer : public MeshBuffer {
 public:
  explicit AttributeBuffer(ID3DXMesh* mesh) : MeshBuffer(mesh, Attributes) {}
  DWORD& attribute(int i) const { return *static_cast<DWORD*>(at(i)); }
};
