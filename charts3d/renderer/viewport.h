// The page viewport: pictures ("pages") as textured rectangles in a 3-D scene before a
// background picture, rendered into a device context of any size and picked under the mouse.
#pragma once

#include <vector>

#include "session.h"

struct Page {
  ComPtr<IDirect3DTexture9> texture_;
  D3DXMATRIX transform_;
  int transparency_ = 0;
  bool reflection_ = false;
  bool enabled_ = false;
  Page();
};

class Viewport3D {
 public:
  explicit Viewport3D(Session* session) : session_(session) {}

  void setBackground(HDC dc, int width, int height);
  void setNumberOfPages(int count);
  int numberOfPages() const { return static_cast<int>(pages_.size()); }
  void setPage(int page, HDC dc, int width, int height);
  void pushFront(HDC dc);
  void pushBack(HDC dc);
  void setCamera(double distance, double azimuth, double elevation);
  void render(HDC dc);
  // The 1-based number of the nearest enabled page under (x, y) of the picture, 0 for none.
  int pickPage(int x, int y);
  bool hasBackground() const { return background_ != nullptr; }

  std::vector<Page> pages_;
  bool orthogonal_ = false;

 private:
  IDirect3DDevice9* device() const { return session_->device(); }
  int fullImageWidth() const { return 640 * tilesX_; }
  int fullImageHeight() const { return 480 * tilesY_; }
  ComPtr<IDirect3DVertexBuffer9> square();
  ComPtr<IDirect3DVertexBuffer9> reflectionSquare();
  void setScene(bool light);
  void renderTile(HDC dc, int i, int j, IDirect3DSurface9* flatTarget, IDirect3DTexture9* tile,
                  const D3DXMATRIX& projection);
  void drawPages();
  void copyPicture(IDirect3DTexture9* texture, HDC dc);

  Session* session_;
  ComPtr<IDirect3DSurface9> background_;
  ComPtr<IDirect3DVertexBuffer9> square_;
  ComPtr<IDirect3DVertexBuffer9> reflectionSquare_;
  int tilesX_ = 0, tilesY_ = 0;
  int imageWidth_ = 0, imageHeight_ = 0;
  // Until the caller sets the camera it stands level with the pages, 1000 units before them.
  float cameraElevation_ = D3DX_PI / 2;
  float cameraAzimuth_ = 0;
  float cameraDistance_ = 1000;
};
