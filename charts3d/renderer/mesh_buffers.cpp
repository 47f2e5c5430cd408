// Resource holders of surfaces and mesh buffers.
#include "mesh_buffers.h"

#include "check.h"

// Couples each lock or device context to an object's lifetime, so the scope of a holder bounds how
// long the surface or mesh stays locked. Count and stride are fixed on construction, and at()
// turns them into a checked element address.
SurfaceDC::SurfaceDC(IDirect3DSurface9* surface) : surface_(surface) { KX_CHECK(surface_->GetDC(&hdc_)); }

SurfaceDC::~SurfaceDC() {
  if (hdc_) surface_->ReleaseDC(hdc_);
}

MeshBuffer::MeshBuffer(ID3DXMesh* mesh, Kind kind) : mesh_(mesh), kind_(kind) {
  int count = kind == Vertices ? static_cast<int>(mesh->GetNumVertices()) : static_cast<int>(mesh->GetNumFaces());
  if (count <= 0) KX_FAIL(-1, "-1");
  last_ = count - 1;
  switch (kind) {
    case Vertices:
      elementSize_ = static_cast<int>(D3DXGetFVFVertexSize(mesh->GetFVF()));
      KX_CHECK(mesh_->LockVertexBuffer(0, (void**)&buffer_));
      break;
    case Triangles:
      // Three 16-bit indexes take 6 bytes, so face 2 starts at byte 12; a mesh with 32-bit indexes
      // would be misread.
      elementSize_ = 6;
      KX_CHECK(mesh_->LockIndexBuffer(0, (void**)&buffer_));
      break;
    case Attributes:
      elementSize_ = 4;
      KX_CHECK(mesh_->LockAttributeBuffer(0, (DWORD**)&buffer_));
      break;
  }
}

MeshBuffer::~MeshBuffer() {
  if (!buffer_) return;
  switch (kind_) {
    case Vertices:
      mesh_->UnlockVertexBuffer();
      break;
    case Triangles:
      mesh_->UnlockIndexBuffer();
      break;
    case Attributes:
      mesh_->UnlockAttributeBuffer();
      break;
  }
}

void* MeshBuffer::at(int i) const {
  if (i < 0 || i > last_) KX_FAIL(-1, "-1");
  return buffer_ + static_cast<size_t>(i) * elementSize_;
}
