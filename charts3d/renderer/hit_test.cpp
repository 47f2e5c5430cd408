// Hit testing of a shown chart: data meshes and axis ribbons by a ray through the scene, tic
// labels and titles against the text boxes of the last show.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "chart.h"
#include "check.h"
#include "ray_hit.h"

namespace {

constexpr float kNoHit = 100000;

bool rayHitsBox(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, const MeshBounds& box) {
  float entry = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(d[a]) < 1e-12f) {
      if (o[a] < lo[a] || o[a] > hi[a]) return false;
      continue;
    }
    float t1 = (lo[a] - o[a]) / d[a], t2 = (hi[a] - o[a]) / d[a];
    if (t1 > t2) std::swap(t1, t2);
    entry = std::max(entry, t1);
    leave = std::min(leave, t2);
    if (entry > leave) return false;
  }
  return leave >= 0;
}

POINT rotatePoint(POINT centre, POINT point, float angle) {
  D3DXMATRIX to, turn, back;
  D3DXMatrixTranslation(&to, float(-centre.x), float(-centre.y), 0);
  D3DXMatrixRotationZ(&turn, angle);
  D3DXMatrixTranslation(&back, float(centre.x), float(centre.y), 0);
  D3DXMATRIX m = to * turn * back;
  D3DXVECTOR3 p(float(point.x), float(point.y), 0), out;
  D3DXVec3TransformCoord(&out, &p, &m);
  return POINT{static_cast<LONG>(out.x), static_cast<LONG>(out.y)};
}

bool hitLabel(const ChartLabel& label, int px, int py) {
  POINT point{px, py};
  if (label.font_.lfEscapement == 0) return PtInRect(&label.rect_, point);
  const RECT& r = label.rect_;
  POINT centre;
  switch (label.align_ & 6) {
    case TA_LEFT:
      centre.x = r.left;
      break;
    case TA_RIGHT:
      centre.x = r.right;
      break;
    default:
      centre.x = (r.left + r.right) / 2;
  }
  centre.y = (label.align_ & 24) == TA_TOP ? r.top : r.bottom;
  POINT turned = rotatePoint(centre, point, label.font_.lfEscapement / 1800.0f * D3DX_PI);
  return PtInRect(&r, turned);
}

}  // namespace

// The nearest hit of the ray on the mesh's faces: Wine's D3DXIntersect is not implemented, so
// each face goes through D3DXIntersectTri after the mesh's bounding box passed the ray.
bool intersectMesh(Session& session, ID3DXMesh* mesh, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                   float* distance) {
  const MeshBounds& box = session.meshBounds(mesh);
  if (!rayHitsBox(origin, direction, box)) return false;
  BYTE* vertices = nullptr;
  void* indexes = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vertices))) return false;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indexes))) {
    mesh->UnlockVertexBuffer();
    return false;
  }
  DWORD stride = D3DXGetFVFVertexSize(mesh->GetFVF());
  DWORD vertexCount = mesh->GetNumVertices();
  bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
  bool hit = false;
  float best = std::numeric_limits<float>::infinity();
  for (DWORD f = 0, n = mesh->GetNumFaces(); f < n; ++f) {
    DWORD i[3];
    for (int k = 0; k < 3; ++k)
      i[k] = wide ? static_cast<const std::uint32_t*>(indexes)[3 * f + k]
                  : static_cast<const std::uint16_t*>(indexes)[3 * f + k];
    if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount) continue;
    auto at = [&](DWORD v) { return reinterpret_cast<const D3DXVECTOR3*>(vertices + v * stride); };
    float u, v, d;
    if (D3DXIntersectTri(at(i[0]), at(i[1]), at(i[2]), &origin, &direction, &u, &v, &d) && d >= 0 && d < best) {
      best = d;
      hit = true;
    }
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockVertexBuffer();
  if (hit) *distance = best;
  return hit;
}

int Chart::hitTest(int rx, int ry, int width, int height, int px, int py, int* series, int* item) {
  prepareScene();
  setFittedProjection(perspective_);
  setView();
  int X = fullImageWidth() / 2 - width / 2 + rx, Y = fullImageHeight() / 2 - height / 2 + ry;
  D3DXMATRIX proj, view, inverseView;
  KX_CHECK(device()->GetTransform(D3DTS_PROJECTION, &proj));
  KX_CHECK(device()->GetTransform(D3DTS_VIEW, &view));
  D3DXMatrixInverse(&inverseView, nullptr, &view);
  float tx = float(tilesX_), ty = float(tilesY_);
  D3DXVECTOR3 pick(tx * ((2.0f * X / fullImageWidth() - 1) / proj._11 - proj._31 / (proj._11 * tx)),
                   ty * ((-2.0f * Y / fullImageHeight() + 1) / proj._22 - proj._32 / (proj._22 * ty)), 1);
  auto cast = [&](const ChartMesh& mesh, float* distance) {
    if (!mesh.mesh_) return false;
    D3DXMATRIX inverseWorld;
    if (!D3DXMatrixInverse(&inverseWorld, nullptr, &mesh.transform_)) return false;
    D3DXMATRIX m = inverseView * inverseWorld;
    D3DXVECTOR3 zero(0, 0, 0), origin, direction;
    D3DXVec3TransformCoord(&origin, &zero, &m);
    D3DXVec3TransformNormal(&direction, &pick, &m);
    D3DXVec3Normalize(&direction, &direction);
    return intersectMesh(*session_, mesh.mesh_.Get(), origin, direction, distance);
  };
  float best = kNoHit;
  for (int s = 0, sn = seriesCount(); s < sn; ++s)
    for (int i = 0, in = itemCount(s); i < in; ++i)
      for (int k = 0, kn = partCount(s, i); k < kn; ++k) {
        float distance;
        if (cast(*itemMesh(s, i, k), &distance) && distance < best) {
          best = distance;
          *series = s + 1;
          *item = i + 1;
        }
      }
  if (best < kNoHit) return 2;
  for (int i = 0, n = seriesTicCount(); i < n; ++i) {
    ChartLabel* label = seriesTic(i);
    if (!label->text_.empty() && hitLabel(*label, px, py)) {
      *series = i + 1;
      *item = 0;
      return 1;
    }
  }
  for (int i = 0, n = categoryTicCount(); i < n; ++i) {
    ChartLabel* label = categoryTic(i);
    if (!label->text_.empty() && hitLabel(*label, px, py)) {
      *series = 0;
      *item = i + 1;
      return 3;
    }
  }
  for (int i = 0, n = valuesTicCount(); i < n; ++i) {
    ChartLabel* label = valuesTic(i);
    if (!label->text_.empty() && hitLabel(*label, px, py)) return 11;
  }
  auto titleHit = [&](bool has, ChartLabel* label) { return has && !label->text_.empty() && hitLabel(*label, px, py); };
  if (titleHit(hasValuesAxisTitle(), valuesAxisTitle())) return 7;
  if (titleHit(hasSeriesAxisTitle(), seriesAxisTitle())) return 5;
  if (titleHit(hasCategoryAxisTitle(), categoryAxisTitle())) return 6;
  float ignored;
  if (hasSeriesAxis() && cast(*seriesAxis(), &ignored)) return 9;
  if (hasCategoryAxis() && cast(*categoryAxis(), &ignored)) return 10;
  if (hasValuesAxis() && cast(*valuesAxis(), &ignored)) return 11;
  return 0;
}
