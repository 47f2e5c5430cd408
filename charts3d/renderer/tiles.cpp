// Tile steps shared by charts and viewports.
#include "tiles.h"

#include "check.h"
#include "mesh_buffers.h"

// Makes the surfaces for tiled rendering, draws one piece of a background as a screen quad and
// reads a finished tile back for GDI. A caller creates the tile texture and the flat target once,
// then for each tile calls drawBackgroundTile before its own drawing and copyTileToDC after it.
ComPtr<IDirect3DTexture9> createTileTexture(Session& session) {
  ComPtr<IDirect3DTexture9> tile;
  KX_CHECK(session.device()->CreateTexture(kTileWidth, kTileHeight, 1, D3DUSAGE_RENDERTARGET,
                                           session.presentation_.BackBufferFormat, D3DPOOL_DEFAULT, tile.GetAddressOf(),
                                           NULL));
  return tile;
}

void drawBackgroundTile(IDirect3DDevice9* dev, IDirect3DSurface9* background, IDirect3DTexture9* tile, int i, int j) {
  ComPtr<IDirect3DSurface9> level;
  KX_CHECK(tile->GetSurfaceLevel(0, level.GetAddressOf()));
  // Tile (1, 0) reads columns 640 to 1279 and rows 0 to 479, so the background must be whole tiles
  // in size.
  RECT rect{kTileWidth * i, kTileHeight * j, kTileWidth * i + kTileWidth, kTileHeight * j + kTileHeight};
  RECT rect2{0, 0, kTileWidth, kTileHeight};
  KX_CHECK(dev->StretchRect(background, &rect, level.Get(), &rect2, D3DTEXF_NONE));
  struct Vertex {
    float x, y, z, rhw, u, v;
  } quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
               {kTileWidth - 0.5f, -0.5f, 0, 1, 1, 0},
               {-0.5f, kTileHeight - 0.5f, 0, 1, 0, 1},
               {kTileWidth - 0.5f, kTileHeight - 0.5f, 0, 1, 1, 1}};
  KX_CHECK(dev->BeginScene());
  // Without depth writes the quad leaves the cleared depth buffer alone, so it cannot hide
  // anything drawn later.
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev->SetTexture(0, tile);
  dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
  // The result is checked only after the states are restored and the scene is closed, so a failed
  // draw leaves neither changed.
  HRESULT drawn = dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
  dev->SetTexture(0, nullptr);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev->SetRenderState(D3DRS_LIGHTING, TRUE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  dev->EndScene();
  KX_CHECK(drawn);
}

ComPtr<IDirect3DSurface9> createFlatTarget(Session& session) {
  const D3DPRESENT_PARAMETERS& p = session.presentation_;
  ComPtr<IDirect3DSurface9> flatTarget;
  // GetRenderTargetData demands a system-memory surface with the size and format of its source.
  KX_CHECK(session.device()->CreateOffscreenPlainSurface(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat,
                                                         D3DPOOL_SYSTEMMEM, flatTarget.GetAddressOf(), NULL));
  return flatTarget;
}

void copyTileToDC(Session& session, IDirect3DSurface9* flatTarget, HDC dc, int x, int y) {
  IDirect3DDevice9* dev = session.device();
  const D3DPRESENT_PARAMETERS& p = session.presentation_;
  ComPtr<IDirect3DSurface9> back;
  KX_CHECK(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.GetAddressOf()));
  RECT rect{0, 0, static_cast<LONG>(p.BackBufferWidth), static_cast<LONG>(p.BackBufferHeight)};
  // GetRenderTargetData cannot read a multisampled surface, so the back buffer is first resolved
  // into the session's target.
  KX_CHECK(dev->StretchRect(back.Get(), &rect, session.target(), &rect, D3DTEXF_NONE));
  KX_CHECK(dev->GetRenderTargetData(session.target(), flatTarget));
  back.Reset();
  SurfaceDC surface(flatTarget);
  // x or y may be negative for tiles at the picture's edge; GDI clips what falls outside dc.
  BitBlt(dc, x, y, kTileWidth, kTileHeight, surface.dc(), 0, 0, SRCCOPY);
}
