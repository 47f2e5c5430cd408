// The pictures gvtool --paint writes, read back for pixel checks: a 24-bit bottom-up
// BMP as rows of colours, top row first, and the dark pixels of a part of it.
#pragma once

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "kxsupport/process.h"

namespace styletest {

using Pixels = std::vector<std::vector<COLORREF>>;

// Empty when the file is no 24-bit BMP.
inline Pixels ReadBmp(const std::wstring& path) {
  Pixels rows;
  const std::string bytes = kxsupport::ReadFileBytes(path);
  if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return rows;
  BITMAPFILEHEADER head;
  BITMAPINFOHEADER info;
  memcpy(&head, bytes.data(), sizeof head);
  memcpy(&info, bytes.data() + sizeof head, sizeof info);
  if (info.biBitCount != 24 || info.biHeight <= 0) return rows;
  const size_t stride = (static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3};
  if (head.bfOffBits + stride * static_cast<size_t>(info.biHeight) > bytes.size()) return rows;
  for (LONG y = info.biHeight - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const unsigned char*>(bytes.data() + head.bfOffBits + stride * y);
    std::vector<COLORREF> row;
    for (LONG x = 0; x < info.biWidth; ++x) row.push_back(RGB(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]));
    rows.push_back(row);
  }
  return rows;
}

// The pixels of [left, right) x [top, bottom) darker than mid grey (text).
inline int DarkPixels(const Pixels& pixels, int left, int top, int right, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom && y < static_cast<int>(pixels.size()); ++y)
    for (int x = left; x < right && x < static_cast<int>(pixels[y].size()); ++x) {
      const COLORREF c = pixels[y][x];
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
    }
  return dark;
}

}  // namespace styletest
