// The page viewport.
#include "viewport.h"

#include <cmath>
#include <cstring>

#include "check.h"
#include "mesh_buffers.h"
#include "ray_hit.h"
#include "tiles.h"

namespace {

// Keeps slots of pictures standing in a 3D scene, renders them over a captured background into a
// device context and tells which slot a pixel falls on. setBackground must come before render: it
// fixes the picture size and the tile counts that render and pickPage share. render draws the
// scene once for each tile with a shifted projection and copies the tile out. pickPage sets up the
// same camera through setScene and casts a ray, so picks follow the current camera and pages.
// Pushing moves pictures and enabled flags between slots, while transform and transparency stay
// with the slot.
struct TextureVertex {
  float x, y, z, u, v;
};
struct TextureDiffuseVertex {
  float x, y, z;
  D3DCOLOR diffuse;
  float u, v;
};
constexpr DWORD D3DFVF_CUSTOMVERTEX = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr DWORD D3DFVF_CUSTOM_DIFFUSE_VERTEX = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A strip from -1 to 1 with v = 0 at the top edge, so the picture's first row is at the top.
const TextureVertex g_quadVertices[4] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}};
// Hangs below the page from y = -1 to -3 with v running backwards, which mirrors the picture at
// the page's lower edge. Alpha fades from 0x64, about 39 percent, to 0.
const TextureDiffuseVertex g_quadDiffuseVertices[4] = {{-1, -1, 0, 0x64000000, 0, 1},
                                                       {1, -1, 0, 0x64000000, 1, 1},
                                                       {-1, -3, 0, 0x00000000, 0, 0},
                                                       {1, -3, 0, 0x00000000, 1, 0}};
constexpr float kDegree = 0.017453292f;

// Taking the array by reference keeps its length, so sizeof gives the whole quad: 4 x 20 = 80
// bytes for TextureVertex. The fvf must describe the same layout as Vertex.
template <class Vertex, size_t N>
ComPtr<IDirect3DVertexBuffer9> makeQuad(IDirect3DDevice9* device, const Vertex (&vertices)[N], DWORD fvf) {
  ComPtr<IDirect3DVertexBuffer9> quad;
  KX_CHECK(
      device->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_DEFAULT, quad.GetAddressOf(), NULL));
  void* data = nullptr;
  KX_CHECK(quad->Lock(0, sizeof vertices, &data, 0));
  std::memcpy(data, vertices, sizeof vertices);
  KX_CHECK(quad->Unlock());
  return quad;
}

D3DSURFACE_DESC levelSize(IDirect3DTexture9* texture) {
  D3DSURFACE_DESC desc{};
  KX_CHECK(texture->GetLevelDesc(0, &desc));
  return desc;
}

}  // namespace

// All zeros, not identity: until a transform is set the quad collapses and covers no pixels, and
// pickPage skips the page because the matrix has no inverse.
Page::Page() : transform_(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) {}

ComPtr<IDirect3DVertexBuffer9> Viewport3D::square() {
  // Made on first use and then shared by all pages. Being in the default pool, it must be released
  // before the device can be reset.
  if (!square_) square_ = makeQuad(device(), g_quadVertices, D3DFVF_CUSTOMVERTEX);
  return square_;
}

ComPtr<IDirect3DVertexBuffer9> Viewport3D::reflectionSquare() {
  if (!reflectionSquare_) reflectionSquare_ = makeQuad(device(), g_quadDiffuseVertices, D3DFVF_CUSTOM_DIFFUSE_VERTEX);
  return reflectionSquare_;
}

void Viewport3D::setBackground(HDC dc, int width, int height) {
  // Rounds up to whole tiles: a width of 900 gives 1 + 1 = 2 tiles, and 640 gives exactly 1.
  tilesX_ = width / 640 + (width % 640 ? 1 : 0);
  tilesY_ = height / 480 + (height % 480 ? 1 : 0);
  imageWidth_ = width;
  imageHeight_ = height;
  background_.Reset();
  // StretchRect in drawBackgroundTile needs a source in the default pool.
  KX_CHECK(device()->CreateOffscreenPlainSurface(fullImageWidth(), fullImageHeight(),
                                                 session_->presentation_.BackBufferFormat, D3DPOOL_DEFAULT,
                                                 background_.GetAddressOf(), NULL));
  SurfaceDC surface(background_.Get());
  // Centres the picture in the whole-tile surface. renderTile subtracts the same margins, so both
  // must keep the same rounding.
  BitBlt(surface.dc(), (fullImageWidth() - width) / 2, (fullImageHeight() - height) / 2, width, height, dc, 0, 0,
         SRCCOPY);
}

void Viewport3D::setNumberOfPages(int count) {
  // Clearing first makes every slot new, even when the count grows or stays the same: pictures,
  // transforms and flags are all dropped.
  pages_.clear();
  pages_.resize(count);
}

void Viewport3D::copyPicture(IDirect3DTexture9* texture, HDC dc) {
  D3DSURFACE_DESC desc = levelSize(texture);
  ComPtr<IDirect3DSurface9> level;
  KX_CHECK(texture->GetSurfaceLevel(0, level.GetAddressOf()));
  SurfaceDC surface(level.Get());
  // Copies as many pixels as the texture has, so dc should hold a picture of the size the texture
  // was made for.
  BitBlt(surface.dc(), 0, 0, desc.Width, desc.Height, dc, 0, 0, SRCCOPY);
}

void Viewport3D::setPage(int page, HDC dc, int width, int height) {
  // The index is zero-based and unchecked here, while pickPage answers with one-based numbers.
  // Transform and transparency keep their values.
  Page& target = pages_[page];
  target.texture_.Reset();
  // GetDC works on a default-pool texture only if it is dynamic, and only in formats without alpha
  // such as this one. A page's opacity therefore comes from its material.
  KX_CHECK(D3DXCreateTexture(device(), width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_R8G8B8, D3DPOOL_DEFAULT,
                             target.texture_.GetAddressOf()));
  target.enabled_ = true;
  ComPtr<IDirect3DSurface9> level;
  KX_CHECK(target.texture_->GetSurfaceLevel(0, level.GetAddressOf()));
  SurfaceDC surface(level.Get());
  BitBlt(surface.dc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

void Viewport3D::pushFront(HDC dc) {
  if (pages_.size() < 2) return;
  // Holds the last texture, which the loop overwrites in its slot, so that it can be reused at the
  // front. With fewer than two pages nothing happens, and dc is not read.
  ComPtr<IDirect3DTexture9> kept = pages_.back().texture_;
  if (!kept) KX_FAIL(E_INVALIDARG, "the last page has no picture");
  // Runs from the end so that each slot is read before it is overwritten: A, B, C becomes A, A, B
  // and then slot 0 takes C's texture.
  for (size_t p = pages_.size() - 1; p >= 1; --p) {
    pages_[p].texture_ = pages_[p - 1].texture_;
    pages_[p].enabled_ = pages_[p - 1].enabled_;
  }
  pages_[0].texture_ = kept;
  // Enabled even if the page at the end was disabled; a caller who wants it hidden disables it
  // afterwards.
  pages_[0].enabled_ = true;
  copyPicture(kept.Get(), dc);
}

void Viewport3D::pushBack(HDC dc) {
  if (pages_.size() < 2) return;
  ComPtr<IDirect3DTexture9> kept = pages_.front().texture_;
  // An empty first slot has no texture to reuse, so a new one is made in the size of the last
  // page's picture.
  if (!kept) {
    if (!pages_.back().texture_) KX_FAIL(E_INVALIDARG, "the last page has no picture");
    D3DSURFACE_DESC desc = levelSize(pages_.back().texture_.Get());
    KX_CHECK(D3DXCreateTexture(device(), desc.Width, desc.Height, 1, D3DUSAGE_DYNAMIC, D3DFMT_R8G8B8, D3DPOOL_DEFAULT,
                               kept.GetAddressOf()));
  }
  // Runs from the front, the mirror of pushFront, so each slot takes its right neighbour before
  // that one changes.
  for (size_t p = 0; p + 1 < pages_.size(); ++p) {
    pages_[p].texture_ = pages_[p + 1].texture_;
    pages_[p].enabled_ = pages_[p + 1].enabled_;
  }
  pages_.back().texture_ = kept;
  pages_.back().enabled_ = true;
  copyPicture(kept.Get(), dc);
}

void Viewport3D::setCamera(double distance, double azimuth, double elevation) {
  cameraDistance_ = static_cast<float>(distance);
  cameraAzimuth_ = static_cast<float>(azimuth * kDegree);
  // The stored angle is measured from the positive y axis, so elevation 0 becomes a quarter turn
  // and the eye is level with the origin.
  cameraElevation_ = static_cast<float>((elevation + 90) * kDegree);
}

void Viewport3D::setScene(bool light) {
  D3DXMATRIX proj, view;
  if (orthogonal_) D3DXMatrixOrthoLH(&proj, 640, 480, 1, 10000);
  else D3DXMatrixPerspectiveFovLH(&proj, 0.7853982f, 1.3333334f, 1, 10000000);
  KX_CHECK(device()->SetTransform(D3DTS_PROJECTION, &proj));
  float d = cameraDistance_, e = cameraElevation_, a = cameraAzimuth_;
  D3DXVECTOR3 eye(d * std::sin(e) * std::sin(a), d * std::cos(e), -d * std::sin(e) * std::cos(a)), at(0, 0, 0);
  // At exactly 0 the eye is straight above the origin, where an up vector along y would be
  // parallel to the line of sight and give no view matrix.
  D3DXVECTOR3 up = e > 0   ? D3DXVECTOR3(0, 1, 0)
                   : e < 0 ? D3DXVECTOR3(0, -1, 0)
                           : D3DXVECTOR3(-std::sin(a), 0, -std::cos(a));
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  device()->SetTransform(D3DTS_VIEW, &view);
  // Picking needs only the matrices.
  if (!light) return;
  D3DLIGHT9 lamp{};
  lamp.Type = D3DLIGHT_DIRECTIONAL;
  lamp.Diffuse = {1, 1, 1, 1};
  lamp.Specular = {0.2f, 0.2f, 0.2f, 0.2f};
  lamp.Direction = D3DXVECTOR3(0, 0, -200);
  lamp.Range = 1000000;
  KX_CHECK(device()->SetLight(0, &lamp));
  KX_CHECK(device()->LightEnable(0, true));
  KX_CHECK(device()->SetRenderState(D3DRS_NORMALIZENORMALS, true));
  KX_CHECK(device()->SetRenderState(D3DRS_SPECULARENABLE, true));
  KX_CHECK(device()->SetRenderState(D3DRS_ZWRITEENABLE, TRUE));
  KX_CHECK(device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE));
  KX_CHECK(device()->SetRenderState(D3DRS_LOCALVIEWER, TRUE));
}

void Viewport3D::render(HDC dc) {
  if (!background_) KX_FAIL(E_INVALIDARG, "the viewport has no background");
  ComPtr<IDirect3DSurface9> flatTarget = createFlatTarget(*session_);
  ComPtr<IDirect3DTexture9> tile = createTileTexture(*session_);
  setScene(true);
  D3DXMATRIX projection;
  // The unshifted projection is the base for every tile; shifting the previous tile's matrix would
  // add the shifts up.
  KX_CHECK(device()->GetTransform(D3DTS_PROJECTION, &projection));
  for (int i = 0; i < tilesX_; ++i)
    for (int j = 0; j < tilesY_; ++j) {
      // The background quad then covers the clear colour, but the depth must be new for each tile.
      KX_CHECK(device()->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                               D3DCOLOR_COLORVALUE(0.35f, 0.53f, 0.7, 1.0f), 1.0f, 0));
      renderTile(dc, i, j, flatTarget.Get(), tile.Get(), projection);
    }
  device()->SetTransform(D3DTS_PROJECTION, &projection);
}

void Viewport3D::renderTile(HDC dc, int i, int j, IDirect3DSurface9* flatTarget, IDirect3DTexture9* tile,
                            const D3DXMATRIX& projection) {
  IDirect3DDevice9* dev = device();
  D3DXMATRIX shifted = projection;
  // Clip space is 2 wide, so 1 is half a tile. With two columns the shifts are 1 and -1, which
  // puts the scene's centre on the right edge of tile 0 and the left edge of tile 1.
  float shiftX = float((tilesX_ - 1) - 2 * i), shiftY = float((tilesY_ - 1) - 2 * j);
  // With row vectors, _41 adds a fixed offset where w is 1. In perspective w equals z, so the
  // shift goes into _31, is multiplied by z and is fixed again after the division.
  if (orthogonal_) shifted._41 += shiftX, shifted._42 -= shiftY;
  else shifted._31 += shiftX, shifted._32 -= shiftY;
  KX_CHECK(dev->SetTransform(D3DTS_PROJECTION, &shifted));
  drawBackgroundTile(dev, background_.Get(), tile, i, j);
  // drawBackgroundTile left point sampling on; the pages are scaled and need smoothing.
  dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  {
    KX_CHECK(dev->BeginScene());
    // The destructor closes the scene even when drawPages leaves early, and before the back buffer
    // is read.
    struct SceneEnd {
      IDirect3DDevice9* device;
      ~SceneEnd() { device->EndScene(); }
    } sceneEnd{dev};
    drawPages();
  }
  // Drops the centring margin: if two tiles make 1280 pixels for a 900 wide picture, the margin is
  // 190 and the tiles go to x = -190 and 450.
  copyTileToDC(*session_, flatTarget, dc, 640 * i - (fullImageWidth() - imageWidth_) / 2,
               480 * j - (fullImageHeight() - imageHeight_) / 2);
}

void Viewport3D::drawPages() {
  IDirect3DDevice9* dev = device();
  dev->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, 1);
  KX_CHECK(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, true));
  KX_CHECK(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
  KX_CHECK(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
  // Opacity is taken from the lit diffuse alpha, which the material supplies.
  KX_CHECK(dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE));
  KX_CHECK(dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1));
  for (Page& page : pages_) {
    if (!page.enabled_ || !page.texture_) continue;
    D3DSURFACE_DESC desc = levelSize(page.texture_.Get());
    D3DXMATRIX size, world;
    // The quad is two units wide, so half the size makes one unit per pixel. Scaling acts before
    // the page's transform and does not stretch its translation.
    D3DXMatrixScaling(&size, desc.Width / 2.0f, desc.Height / 2.0f, 1);
    world = size * page.transform_;
    // A transparency of 50 gives 127.5, cut to 127, so alpha is about 0.498; 0 gives 255 and an
    // opaque page.
    float A = static_cast<float>(static_cast<int>((100 - page.transparency_) / 100.0 * 255) & 0xFF);
    D3DMATERIAL9 material{};
    // White emissive light alone brings the lit colour to full, so the picture keeps its own
    // colours whatever the lamp adds.
    material.Diffuse = material.Ambient = material.Specular = material.Emissive = {1, 1, 1, A / 255};
    material.Power = 1.0f;
    KX_CHECK(dev->SetTransform(D3DTS_WORLD, &world));
    KX_CHECK(dev->SetTexture(0, page.texture_.Get()));
    KX_CHECK(dev->SetMaterial(&material));
    KX_CHECK(dev->SetStreamSource(0, square().Get(), 0, sizeof(TextureVertex)));
    KX_CHECK(dev->SetFVF(D3DFVF_CUSTOMVERTEX));
    KX_CHECK(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    if (page.reflection_) {
      KX_CHECK(dev->SetStreamSource(0, reflectionSquare().Get(), 0, sizeof(TextureDiffuseVertex)));
      KX_CHECK(dev->SetFVF(D3DFVF_CUSTOM_DIFFUSE_VERTEX));
      KX_CHECK(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    }
  }
  // Unbinding releases the device's references to the last page's texture and buffer.
  dev->SetTexture(0, nullptr);
  dev->SetStreamSource(0, nullptr, 0, 0);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, false);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

int Viewport3D::pickPage(int x, int y) {
  // Sets the projection without a tile shift, whatever was rendered before, and uses the current
  // camera.
  setScene(false);
  // Adds the centring margin: with 900 of 1280 pixels, column 290 becomes 480.
  float px = x + fullImageWidth() / 2 - imageWidth_ / 2.0f, py = y + fullImageHeight() / 2 - imageHeight_ / 2.0f;
  D3DXMATRIX proj, view, inverseView;
  KX_CHECK(device()->GetTransform(D3DTS_PROJECTION, &proj));
  KX_CHECK(device()->GetTransform(D3DTS_VIEW, &view));
  D3DXMatrixInverse(&inverseView, nullptr, &view);
  // The point in the projection plane of the whole picture; a perspective ray leaves the eye
  // through it, an orthographic one leaves the point itself straight ahead (a ray from the eye
  // would miss the parallel view).
  float nx = tilesX_ * (2 * px / fullImageWidth() - 1), ny = tilesY_ * (1 - 2 * py / fullImageHeight());
  D3DXVECTOR3 start(0, 0, 0), ray(nx / proj._11 - proj._31 / proj._11, ny / proj._22 - proj._32 / proj._22, 1);
  if (orthogonal_) {
    start = D3DXVECTOR3((nx - proj._41) / proj._11, (ny - proj._42) / proj._22, 0);
    ray = D3DXVECTOR3(0, 0, 1);
  }
  ComPtr<ID3DXMesh> square = session_->unitSquare();
  float best = 100000.0f;
  int result = 0;
  for (size_t p = 0; p < pages_.size(); ++p) {
    const Page& page = pages_[p];
    if (!page.enabled_ || !page.texture_) continue;
    D3DSURFACE_DESC desc = levelSize(page.texture_.Get());
    D3DXMATRIX size, world, inverseWorld;
    // Full sizes, where drawPages uses halves: the mesh has to be one unit across for picks to
    // match the drawn quad.
    D3DXMatrixScaling(&size, float(desc.Width), float(desc.Height), 1);
    world = size * page.transform_;
    // A matrix without an inverse, such as a new page's zeros, belongs to a page that covers no
    // area.
    if (!D3DXMatrixInverse(&inverseWorld, nullptr, &world)) continue;
    // Leads from view space through the world into the mesh's own space. The start is transformed
    // as a point, the ray as a direction without translation.
    D3DXMATRIX m = inverseView * inverseWorld;
    D3DXVECTOR3 origin, direction;
    D3DXVec3TransformCoord(&origin, &start, &m);
    D3DXVec3TransformNormal(&direction, &ray, &m);
    D3DXVec3Normalize(&direction, &direction);
    float distance;
    // The strict comparison keeps the lower slot when two pages are equally near; with no hit the
    // result stays 0.
    if (intersectMesh(*session_, square.Get(), origin, direction, &distance) && distance < best) {
      best = distance;
      result = static_cast<int>(p) + 1;
    }
  }
  return result;
}
