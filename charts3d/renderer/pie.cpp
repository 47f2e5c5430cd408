// Pie charts.
#include "pie.h"

#include <algorithm>
#include <cmath>

#include "check.h"
#include "mesh_buffers.h"

namespace {

// Builds each slice as a closed wedge mesh and, before a frame, places its label and leader line.
// createSeries has to size a series and set its dimensions before createSlice fills the items;
// prepareScene then works from the angles and label text stored there and from the chart's
// rotation. Leader lines and fitted labels share one flat numbering that runs through the series
// in order.
constexpr int kSegments = 20, kProfile = kSegments + 1;

struct ProfilePoint {
  float radius, height;
};

// The rim of a slice from its top edge (0) over the widest point (10) to its bottom edge (20).
void sliceProfile(const PieSeries& series, ProfilePoint (&points)[kProfile]) {
  // B is the middle height and L caps the bulge at 0.3 of the radius. Radius 100 with thickness 40
  // gives h 20, a full half circle; thickness 80 gives h 40, and the bulge is cut off at 30.
  float R = series.radius_, h = series.thickness_ / 2, B = series.base_ + h, L = 0.3f * R;
  for (int i = 0; i < 10; ++i) {
    // The angle falls from 90 degrees in steps of 9, so i = 0 lies on the plain radius and i = 9
    // at 9 degrees; the lower half mirrors each point about B.
    float f = D3DX_PI / 2 - i * D3DX_PI / 20;
    float r = R + std::min(h * std::cos(f), L);
    points[i] = {r, B + h * std::sin(f)};
    points[kSegments - i] = {r, B - h * std::sin(f)};
  }
  // The widest point is its own mirror image, so it is set once, outside the loop.
  points[10] = {R + std::min(h, L), B};
}

}  // namespace

// Sweeps of up to two steps, zero and negative ones included, give one step, so a slice has at
// least two points on each ring. Above that the fraction is dropped: a sweep of 1.0 gives 31.83,
// hence 31.
int sliceSteps(float sweep) { return sweep > 0.06283186f ? static_cast<int>(sweep / kSliceStep) : 1; }

PieChart::PieChart(Session* session, int seriesCount) : Chart(session), series_(seriesCount) {}

int PieChart::allItems() {
  int n = 0;
  for (const PieSeries& s : series_) n += static_cast<int>(s.items_.size());
  return n;
}

// Walks the series, taking off each one's size: with series of 3 and 4 items, index 5 becomes item
// 2 of the second. An index outside all series gives null. The pointer leads into the series'
// vector, so createSeries on that series invalidates it.
PieItem* PieChart::itemAt(int index) {
  if (index < 0) return nullptr;
  for (PieSeries& s : series_) {
    if (index < static_cast<int>(s.items_.size())) return &s.items_[index];
    index -= static_cast<int>(s.items_.size());
  }
  return nullptr;
}

GridLine PieChart::gridLine(int index) {
  PieItem* item = itemAt(index);
  return item ? item->leaderLine_ : GridLine();
}

// An index that matches no item yields the empty label, so callers get a usable pointer and never
// null.
ChartLabel* PieChart::fitLabel(int index) {
  PieItem* item = itemAt(index);
  return item ? &item->label_ : &emptyLabel();
}

int PieChart::itemCount(int series) {
  return series >= 0 && series < seriesCount() ? static_cast<int>(series_[series].items_.size()) : 0;
}

ChartLabel* PieChart::itemLabel(int series, int item) {
  if (item < 0 || item >= itemCount(series)) return &emptyLabel();
  return &series_[series].items_[item].label_;
}

ChartMesh* PieChart::itemMesh(int series, int item, int part) {
  if (part != 0 || item < 0 || item >= itemCount(series)) return &emptyMesh();
  return &series_[series].items_[item].pieSlice_;
}

void PieChart::createSeries(int series, int itemCount, float radius, float base, float thickness) {
  PieSeries& target = series_[series];
  // Clearing before resizing makes every item a fresh one; resizing alone would keep the old
  // meshes, labels and angles.
  target.items_.clear();
  target.items_.resize(itemCount);
  target.radius_ = radius;
  target.base_ = base;
  target.thickness_ = thickness;
  // One series this large switches the whole chart to the orthogonal projection with a farther
  // camera and wider lines; a smaller series created later does not switch it back.
  if (radius >= 2000) {
    orthogonal_ = true;
    lineWidth_ = 10.0f;
    baseDistance_ = 10000.0f;
  }
}

void PieChart::createSlice(int seriesIndex, int itemIndex, const wchar_t* text, float startAngle, float endAngle,
                           float offsetX, float offsetZ, const LOGFONTW* font, COLORREF textColour, COLORREF backColour,
                           const D3DMATERIAL9& material) {
  PieSeries& series = series_[seriesIndex];
  PieItem& item = series.items_[itemIndex];
  item.sweep_ = endAngle - startAngle;
  item.startAngle_ = startAngle;
  float mid = (startAngle + endAngle) / 2;
  // renderScene measures the distance from the eye to this point when it sorts translucent slices.
  item.pieSlice_.center_ = D3DXVECTOR3(std::cos(mid) * series.radius_ + offsetX, (series.thickness_ + series.base_) / 2,
                                       std::sin(mid) * series.radius_ + offsetZ);
  item.pieSlice_.material_ = material;
  ProfilePoint profile[kProfile];
  sliceProfile(series, profile);
  const int s = sliceSteps(item.sweep_);
  // Vertices lie in this order: 21 rings of s + 1 points, 21 points on the axis, then the two cap
  // centres. With s = 10 the axis points start at 231, the cap centres are 252 and 253, and the
  // total is 254.
  const int ringSize = s + 1, centres = kProfile * ringSize;
  // The caps have centre vertices of their own: shared with the sides, their normals would
  // turn sideways and darken the middle of the top face.
  const int topCentre = centres + kProfile, bottomCentre = topCentre + 1;
  // The rim takes 40 faces per step, the caps 2 per step and the two cut sides 40 each; s = 10
  // gives 500. The counts must match the loops below, as a face too many throws in at(). Even 200
  // steps need only 4244 vertices, well within 16-bit indexes.
  const int vertexCount = kProfile * ringSize + kProfile + 2, faceCount = 42 * s + 80;
  ComPtr<ID3DXMesh> flat;
  KX_CHECK(D3DXCreateMeshFVF((DWORD)faceCount, (DWORD)vertexCount, D3DXMESH_MANAGED, D3DFVF_XYZ, device(),
                             flat.GetAddressOf()));
  {
    // The three locks end with this block, so the buffers are unlocked before the mesh is cloned.
    VertexBuffer vertices(flat.Get());
    TriangleBuffer faces(flat.Get());
    AttributeBuffer attributes(flat.Get());
    for (int p = 0; p < kProfile; ++p) {
      for (int k = 0; k <= s; ++k) {
        float theta = startAngle + k * kSliceStep;
        vertices.position(p * ringSize + k) =
            D3DXVECTOR3(std::cos(theta) * profile[p].radius, profile[p].height, std::sin(theta) * profile[p].radius);
      }
      // An axis point at each profile height lets the cut sides be built as strips between axis
      // and rim.
      vertices.position(centres + p) = D3DXVECTOR3(0, profile[p].height, 0);
    }
    vertices.position(topCentre) = D3DXVECTOR3(0, profile[0].height, 0);
    vertices.position(bottomCentre) = D3DXVECTOR3(0, profile[kSegments].height, 0);
    auto ring = [&](int p, int k) { return static_cast<WORD>(p * ringSize + k); };
    auto centre = [&](int p) { return static_cast<WORD>(centres + p); };
    int f = 0;
    auto face = [&](WORD a, WORD b, WORD c) {
      WORD* out = faces.face(f);
      out[0] = a;
      out[1] = b;
      out[2] = c;
      attributes.attribute(f) = 0;
      ++f;
    };
    for (int j = 0; j < kSegments; ++j)
      for (int k = 0; k < s; ++k) {
        face(ring(j, k), ring(j, k + 1), ring(j + 1, k));
        face(ring(j + 1, k), ring(j, k + 1), ring(j + 1, k + 1));
      }
    for (int j = 0; j < kSegments; ++j) {
      face(centre(j), ring(j, 0), centre(j + 1));
      face(ring(j + 1, 0), centre(j + 1), ring(j, 0));
    }
    for (int j = 0; j < kSegments; ++j) {
      // This side faces the opposite way to the one at the start angle, so its corners run in
      // reverse order; otherwise it would be culled as a back face.
      face(centre(j + 1), ring(j, s), centre(j));
      face(ring(j, s), centre(j + 1), ring(j + 1, s));
    }
    for (int k = 0; k < s; ++k) face(ring(0, k), WORD(topCentre), ring(0, k + 1));
    for (int k = 0; k < s; ++k) face(ring(kSegments, k + 1), WORD(bottomCentre), ring(kSegments, k));
  }
  // A second creation of the same slice replaces the first mesh.
  KX_CHECK(flat->CloneMeshFVF(D3DXMESH_MANAGED, flat->GetFVF() | D3DFVF_NORMAL, device(),
                              item.pieSlice_.mesh_.ReleaseAndGetAddressOf()));
  // The flat mesh has positions only; the clone adds the room for normals that this call fills.
  KX_CHECK(D3DXComputeNormals(item.pieSlice_.mesh_.Get(), 0));
  // The vertices stay centred on the pie's axis, and the offset that pulls a slice out lives in
  // the transform alone.
  D3DXMatrixTranslation(&item.pieSlice_.transform_, offsetX, 0, offsetZ);
  // Without a font no label is set, and prepareScene passes over items whose label text is empty.
  if (font) setLabel(item.label_, text, font, textColour, backColour, text);
}

void PieChart::prepareScene() {
  const int n = seriesCount();
  for (int si = 0; si < n; ++si) {
    PieSeries& series = series_[si];
    // With several pies, all labels of one pie share this direction: of two, the first points to
    // pi and the second to 2 pi. A single pie uses each slice's middle angle instead.
    float a = (si + 1) * 2 * D3DX_PI / n;
    float labelRadius = (si < 2 ? 2.0f : 1.5f) * series.radius_;
    for (PieItem& item : series.items_) {
      if (item.label_.text_.empty()) continue;
      float mid = item.sweep_ / 2 + item.startAngle_;
      float E = n == 1 ? mid : a;
      D3DXMatrixTranslation(&item.label_.anchor_, std::cos(E) * labelRadius, series.base_ + series.thickness_,
                            std::sin(E) * labelRadius);
      float U = E + rotation_ - 4.712389f;
      if (U >= 2 * D3DX_PI) U -= 2 * D3DX_PI;
      // The tests run in order, so a value on a shared border takes the earlier case: exactly a
      // quarter turn gives 10. With E = 5.5 and no rotation, U is about 0.79, which also gives 10.
      item.label_.align_ = (U >= 0 && U <= D3DX_PI / 2)             ? 10
                           : (U >= D3DX_PI / 2 && U <= D3DX_PI)     ? 2
                           : (U >= D3DX_PI && U <= 3 * D3DX_PI / 2) ? 0
                                                                    : 8;
      // In the first series the line starts over the slice, not at its edge: radius 100 gives a
      // line from 70 out to the label at 200, a length of 130.
      float r0 = si == 0 ? 0.7f * series.radius_ : series.radius_;
      D3DXMATRIX scale, move, turn;
      D3DXMatrixScaling(&scale, labelRadius - r0, 1, 1);
      D3DXMatrixTranslation(&move, r0, 1.01f * series.thickness_ + series.base_, 0);
      D3DXMatrixRotationY(&turn, -E);
      // The order matters: the unit segment along x is stretched, moved out to r0 just above the
      // top face, then turned about the axis. The turn takes -E because a positive rotation about
      // y carries x towards negative z, while slices run towards positive z.
      item.leaderLine_.transform_ = scale * move * turn;
    }
  }
}

D3DXVECTOR2 PieChart::corner(int index) {
  if (index < 0 || index > 7) return D3DXVECTOR2(0, 0);
  // The box takes in the rounded rim, which stands out of the radius by up to 0.3 of it.
  float R = 0, ymin = 1000, ymax = -1000;
  for (const PieSeries& s : series_) {
    R = std::max(R, s.radius_ + std::max(0.0f, std::min(s.thickness_ / 2, 0.3f * s.radius_)));
    ymin = std::min(ymin, s.base_ - s.thickness_);
    ymax = std::max(ymax, s.base_ + s.thickness_);
  }
  // Bit 4 picks the side in x, bit 2 the height and bit 1 the side in z, so index 5 is (R, ymin,
  // R).
  D3DXVECTOR3 point((index & 4) ? R : -R, (index & 2) ? ymax : ymin, (index & 1) ? R : -R);
  // The result depends on the view and projection set on the device at this moment, so both must
  // be in place first.
  return projectPoint(point, nullptr);
}
