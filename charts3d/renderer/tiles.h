// Steps of rendering a picture larger than the 640 x 480 back buffer tile by tile: putting a
// captured background behind a tile and copying a finished tile to a device context.
#pragma once

#include "session.h"

constexpr int kTileWidth = 640, kTileHeight = 480;

// A render-target texture of one tile, for the background of each tile.
ComPtr<IDirect3DTexture9> createTileTexture(Session& session);
// Puts tile (i, j) of the background surface behind the frame about to be drawn. A
// multisampled back buffer takes no StretchRect, so the tile goes through a texture drawn as
// a screen quad.
void drawBackgroundTile(IDirect3DDevice9* device, IDirect3DSurface9* background, IDirect3DTexture9* tile, int i, int j);
// A system-memory surface of the back buffer's size and format.
ComPtr<IDirect3DSurface9> createFlatTarget(Session& session);
// Resolves the back buffer into the session's render target, reads it into flatTarget and
// copies its 640 x 480 pixels to (x, y) of dc.
void copyTileToDC(Session& session, IDirect3DSurface9* flatTarget, HDC dc, int x, int y);
