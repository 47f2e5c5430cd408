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

// True when the ray from origin along direction misses the face by more than rounding: the
// face's own coordinates of the point where the ray meets its plane lie well outside it.
// Rays nearly along the face's plane, and slivers, are left to D3DXIntersectTri.
bool plainlyMissed(const D3DXVECTOR3* corner, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  constexpr float kSlack = 1e-3f;  // of the face's own coordinates, which run from 0 to 1
  const D3DXVECTOR3 e1 = corner[1] - corner[0], e2 = corner[2] - corner[0];
  D3DXVECTOR3 p, q;
  D3DXVec3Cross(&p, &direction, &e2);
  const float det = D3DXVec3Dot(&e1, &p);
  // |det| is |e1| |e2| |direction| times the sines of the face's angle and the ray's slope.
  const float scale = D3DXVec3LengthSq(&e1) * D3DXVec3LengthSq(&e2) * D3DXVec3LengthSq(&direction);
  if (!(det * det > 1e-6f * scale)) return false;
  const D3DXVECTOR3 s = origin - corner[0];
  const float u = D3DXVec3Dot(&s, &p) / det;
  if (u < -kSlack || u > 1 + kSlack) return true;
  D3DXVec3Cross(&q, &s, &e1);
  const float v = D3DXVec3Dot(&direction, &q) / det;
  return v < -kSlack || u + v > 1 + kSlack;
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

// The nearest hit of the ray on the mesh's faces. Wine's D3DXIntersectTri is the judge of
// every face; boxes round the mesh and its runs of faces, and a cheaper test of each face,
// only pass over faces the ray plainly misses.
bool intersectMesh(Session& session, ID3DXMesh* mesh, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                   float* distance) {
  const MeshShape& shape = session.meshShape(mesh);
  if (!rayHitsBox(origin, direction, shape.box)) return false;
  const D3DXVECTOR3* corners = shape.corners.data();
  const size_t count = shape.corners.size(), perRun = MeshShape::kFacesPerRun * 3;
  bool hit = false;
  float best = std::numeric_limits<float>::infinity();
  for (size_t run = 0; run < shape.runs.size(); ++run) {
    if (!rayHitsBox(origin, direction, shape.runs[run])) continue;
    for (size_t k = run * perRun, end = std::min(k + perRun, count); k < end; k += 3) {
      if (plainlyMissed(corners + k, origin, direction)) continue;
      float u, v, d;
      if (D3DXIntersectTri(&corners[k], &corners[k + 1], &corners[k + 2], &origin, &direction, &u, &v, &d) && d >= 0 &&
          d < best) {
        best = d;
        hit = true;
      }
    }
  }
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
