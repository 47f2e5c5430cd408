// The nearest hit of a ray on a mesh's faces, in the mesh's own coordinates.
#pragma once

#include "session.h"

// True, with the distance along the ray, when the ray from origin along direction (unit
// length) meets a face of the mesh.
bool intersectMesh(Session& session, ID3DXMesh* mesh, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                   float* distance);
