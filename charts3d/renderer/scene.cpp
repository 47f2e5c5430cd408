// Camera, light, projection and the frame of a chart.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart.h"
#include "check.h"

namespace {

// Specular alpha above which a mesh is opaque: 254/255 and below are translucent.
constexpr float kOpaqueAlpha = 0.998039186f;
// Alpha 100 of 255 lets about 61 percent of the frame show through a line.
constexpr D3DCOLOR kGridLineColour = D3DCOLOR_ARGB(100, 0, 0, 0);

// The field order must follow the vertex format below: a position already in pixels with its rhw,
// then the colour. Such vertices bypass the world, view and projection transforms.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
};
constexpr DWORD kScreenVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

void drawMesh(Session& session, const ChartMesh& mesh) {
  IDirect3DDevice9* device = session.device();
  KX_CHECK(device->SetTransform(D3DTS_WORLD, &mesh.transform_));
  KX_CHECK(device->SetMaterial(&mesh.material_));
  // Only faces with attribute 0 are drawn, which is why createSlice gives that value to every
  // face.
  KX_CHECK(mesh.mesh_->DrawSubset(0));
  session.drawIssued();
}

}  // namespace

// The polar angle is measured from the vertical: 0 puts the eye straight above the origin at
// height d, and a quarter turn puts it level, on the positive z side when the rotation is 0.
D3DXVECTOR3 Chart::eye() {
  float d = cameraDistance(), p = polarAngle(), r = rotation_;
  return D3DXVECTOR3(d * std::sin(p) * std::sin(r), d * std::cos(p), d * std::sin(p) * std::cos(r));
}

void Chart::setView() {
  float p = polarAngle(), r = rotation_;
  D3DXVECTOR3 from = eye(), at(0, 0, 0);
  // Looking straight down, the y axis is parallel to the line of sight and cannot serve as up, so
  // a horizontal direction that follows the rotation takes its place.
  D3DXVECTOR3 up = p > 0   ? D3DXVECTOR3(0, 1, 0)
                   : p < 0 ? D3DXVECTOR3(0, -1, 0)
                           : D3DXVECTOR3(-std::sin(r), 0, -std::cos(r));
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &from, &at, &up);
  device()->SetTransform(D3DTS_VIEW, &view);
}

void Chart::setLight() {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  light.Specular = {0.2f, 0.2f, 0.2f, 0.2f};
  // The light shines from the eye towards the origin, so it has to be set again whenever the
  // camera moves.
  D3DXVECTOR3 direction = -eye();
  light.Direction = direction;
  light.Range = 1000000;
  KX_CHECK(device()->SetLight(0, &light));
  KX_CHECK(device()->LightEnable(0, true));
  // A scaling world transform also changes the length of the normals, which would alter the
  // brightness.
  KX_CHECK(device()->SetRenderState(D3DRS_NORMALIZENORMALS, true));
  KX_CHECK(device()->SetRenderState(D3DRS_SPECULARENABLE, true));
  KX_CHECK(device()->SetRenderState(D3DRS_LOCALVIEWER, TRUE));
}

// Perspective 1 gives 0.1 pi, or 18 degrees, and 100 gives 0.4 pi, or 72 degrees.
static float fieldOfView(float perspective) { return (0.1f + 0.3f * (perspective - 1) / 99) * D3DX_PI; }

void Chart::setProjection(float perspective) {
  D3DXMATRIX projection;
  if (orthogonal_) D3DXMatrixOrthoLH(&projection, 640, 480, 1, 1000);
  else D3DXMatrixPerspectiveFovLH(&projection, fieldOfView(perspective), 4.0f / 3.0f, 1.0f, 10000);
  device()->SetTransform(D3DTS_PROJECTION, &projection);
}

void Chart::setFittedProjection(float perspective) {
  D3DXMATRIX projection, shift, scaling;
  // The far plane lies much deeper than in setProjection, so a chart viewed from 10000 units or
  // more stays within the depth range.
  if (orthogonal_) D3DXMatrixOrthoLH(&projection, 640, 480, 1, 10000000);
  else D3DXMatrixPerspectiveFovLH(&projection, fieldOfView(perspective), 4.0f / 3.0f, 1.0f, 10000000);
  D3DXMatrixTranslation(&shift, -offsetX_, offsetY_, 0);
  D3DXMatrixScaling(&scaling, scale_, scale_, 1);
  // Shift and scale follow the projection and so act on the finished picture, equally at every
  // depth. With offsetX_ 0.2 and scale_ 2, a point at x = 0.5 lands at (0.5 - 0.2) * 2 = 0.6.
  projection = projection * shift * scaling;
  device()->SetTransform(D3DTS_PROJECTION, &projection);
}

D3DXVECTOR2 Chart::projectPoint(const D3DXVECTOR3& point, const D3DXMATRIX* world) {
  D3DXMATRIX projection, view;
  device()->GetTransform(D3DTS_PROJECTION, &projection);
  device()->GetTransform(D3DTS_VIEW, &view);
  D3DXMATRIX combined = world ? *world * view * projection : view * projection;
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &point, &combined);
  D3DVIEWPORT9 viewport{};
  device()->GetViewport(&viewport);
  // The result is in pixels from the middle of the viewport with y upwards, not from its corner: x
  // = 0.5 in a viewport 640 wide gives 160.
  return D3DXVECTOR2(out.x * 0.5f * viewport.Width, out.y * 0.5f * viewport.Height);
}

void Chart::renderScene() {
  IDirect3DDevice9* dev = device();
  KX_CHECK(dev->BeginScene());
  dev->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
  // Closes the scene when a failed check throws on the way. The normal path sets ended before its
  // own EndScene, so a failure there does not end the scene twice.
  struct SceneEnd {
    IDirect3DDevice9* device;
    bool ended = false;
    ~SceneEnd() {
      if (!ended) device->EndScene();
    }
  } sceneEnd{dev};
  if (!gridLinesOnTop()) drawGridLines();
  // drawGridLines leaves depth writing and testing off, so both are switched on after it and
  // before any mesh.
  KX_CHECK(dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE));
  KX_CHECK(dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE));
  std::vector<ChartMesh> translucent;
  for (int s = 0, sn = seriesCount(); s < sn; ++s)
    for (int i = 0, in = itemCount(s); i < in; ++i)
      for (int k = 0, kn = partCount(s, i); k < kn; ++k) {
        ChartMesh* mesh = itemMesh(s, i, k);
        if (!mesh->mesh_) continue;
        // Opaque meshes are drawn at once and fill the depth buffer; the translucent ones wait, so
        // that they blend over what lies behind them and are hidden by what lies in front.
        if (mesh->material_.Specular.a > kOpaqueAlpha) drawMesh(*session_, *mesh);
        else translucent.push_back(*mesh);
      }
  if (translucent.size() >= 2) {
    D3DXVECTOR3 from = eye();
    bool vertical = isVertical();
    auto distance = [&](const ChartMesh& mesh) {
      D3DXVECTOR3 centre;
      D3DXVec3TransformCoord(&centre, &mesh.center_, vertical ? &mesh.transform_ : &mesh.depthTransform_);
      D3DXVECTOR3 gap = from - centre;
      return D3DXVec3Length(&gap);
    };
    // The farthest comes first, since blending needs everything behind a mesh to be in the frame
    // already.
    std::sort(translucent.begin(), translucent.end(),
              [&](const ChartMesh& a, const ChartMesh& b) { return distance(a) > distance(b); });
  }
  if (!translucent.empty()) {
    KX_CHECK(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, true));
    KX_CHECK(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
    KX_CHECK(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    for (const ChartMesh& mesh : translucent) drawMesh(*session_, mesh);
    KX_CHECK(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, false));
  }
  if (gridLinesOnTop()) drawGridLines();
  sceneEnd.ended = true;
  KX_CHECK(dev->EndScene());
}

// Grid and leader lines are drawn as screen-space quads of the line width, blended over the
// frame: each segment's ends are projected, and a segment reaching behind the camera or of
// zero length on the screen is left out.
void Chart::drawGridLines() {
  IDirect3DDevice9* dev = device();
  KX_CHECK(dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE));
  KX_CHECK(dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
  int n = gridLineCount();
  if (n <= 0) return;
  D3DXMATRIX view, projection;
  dev->GetTransform(D3DTS_VIEW, &view);
  dev->GetTransform(D3DTS_PROJECTION, &projection);
  D3DVIEWPORT9 viewport{};
  dev->GetViewport(&viewport);
  // Lines drawn on top are three times as wide: lineWidth_ 10 gives a half width of 15 pixels.
  float halfWidth = (gridLinesOnTop() ? lineWidth_ * 3 : lineWidth_) / 2;
  std::vector<ScreenVertex> quads;
  quads.reserve(static_cast<size_t>(n) * 6);
  const D3DXVECTOR3 ends[2] = {{0, 0, 0}, {1, 0, 0}};
  for (int i = 0; i < n; ++i) {
    // Each line is the unit segment along x, and its own transform gives it length, place and
    // direction.
    D3DXMATRIX m = gridLine(i).transform_ * view * projection;
    D3DXVECTOR2 screen[2];
    bool visible = true;
    for (int e = 0; e < 2; ++e) {
      D3DXVECTOR4 clip;
      D3DXVec3Transform(&clip, &ends[e], &m);
      // Written as a negation so that a NaN is rejected too, before the division by w.
      if (!(clip.w > 1e-6f)) {
        visible = false;
        break;
      }
      // Clip space has y upwards and the screen downwards, hence 1 - y. In a viewport 640 wide
      // starting at 0, x = 0 maps to pixel 320.
      screen[e] = D3DXVECTOR2(viewport.X + (clip.x / clip.w + 1) * 0.5f * viewport.Width,
                              viewport.Y + (1 - clip.y / clip.w) * 0.5f * viewport.Height);
    }
    if (!visible) continue;
    D3DXVECTOR2 along = screen[1] - screen[0];
    float length = D3DXVec2Length(&along);
    if (!(length > 1e-6f) || !std::isfinite(length)) continue;
    // The direction turned by a right angle and cut to half the width: a segment from (0, 0) to
    // (10, 0) with half width 2 gives (0, 2).
    D3DXVECTOR2 side(-along.y / length * halfWidth, along.x / length * halfWidth);
    ScreenVertex a{screen[0].x + side.x, screen[0].y + side.y, 0, 1, kGridLineColour};
    ScreenVertex b{screen[0].x - side.x, screen[0].y - side.y, 0, 1, kGridLineColour};
    ScreenVertex c{screen[1].x + side.x, screen[1].y + side.y, 0, 1, kGridLineColour};
    ScreenVertex d{screen[1].x - side.x, screen[1].y - side.y, 0, 1, kGridLineColour};
    quads.insert(quads.end(), {a, b, c, c, b, d});
  }
  if (quads.empty()) return;
  dev->SetTexture(0, nullptr);
  KX_CHECK(dev->SetFVF(kScreenVertexFvf));
  KX_CHECK(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, true));
  KX_CHECK(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
  KX_CHECK(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
  KX_CHECK(dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
  // The result is checked only after culling and blending are restored, so a failed draw does not
  // leave the changed states behind.
  HRESULT drawn =
      dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(quads.size() / 3), quads.data(), sizeof(ScreenVertex));
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, false);
  KX_CHECK(drawn);
}
