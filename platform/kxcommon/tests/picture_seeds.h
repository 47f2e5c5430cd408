// Small picture files made byte by byte for the picture and background tests, and a
// 32-bit DIB to draw them into.
#pragma once

#include <windows.h>

#include "kxsupport/dib.h"

#include <stdint.h>

#include <algorithm>

#include <string>
#include <vector>

namespace seeds {

using Bytes = std::vector<uint8_t>;

// RGBA pixels, row by row from the top.
struct Rgba {
  uint8_t r, g, b, a;
};

inline void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void Put32Be(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A 24-bit bottom-up BMP of opaque pixels.
inline Bytes Bmp(int width, int height, const std::vector<Rgba>& pixels) {
  const int stride = (width * 3 + 3) & ~3;
  Bytes out = {'B', 'M'};
  Put32(out, 54 + stride * height);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[y * width + x];
      out.insert(out.end(), {p.b, p.g, p.r});
    }
    for (int pad = width * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

inline uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void PngChunk(Bytes& out, const char* type, const Bytes& data) {
  Put32Be(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32Be(out, Crc32(body.data(), body.size()));
}

// An RGBA PNG with its data in stored (uncompressed) deflate blocks.
inline Bytes Png(int width, int height, const std::vector<Rgba>& pixels) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  Put32Be(header, width);
  Put32Be(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PngChunk(out, "IHDR", header);
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[y * width + x];
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  Bytes z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    Put16(z, static_cast<uint32_t>(n));
    Put16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (n == 0) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32Be(z, (b << 16) | a);
  PngChunk(out, "IDAT", z);
  PngChunk(out, "IEND", {});
  return out;
}

// One frame of a GIF: palette indices over the whole canvas, its delay (1/100 s) and the
// palette index that is transparent (-1 none).
struct GifFrame {
  std::vector<uint8_t> indices;
  int delay;
  int transparent;
};

// A GIF of 8-bit codes written without compression (a clear code every 250 codes keeps
// the code width at 9 bits); frames of two or more loop.
inline Bytes Gif(int width, int height, const std::vector<Rgba>& palette, const std::vector<GifFrame>& frames) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, width);
  Put16(out, height);
  out.insert(out.end(), {0xF7, 0, 0});  // global table of 256 colours
  for (int i = 0; i < 256; ++i) {
    const Rgba p = i < static_cast<int>(palette.size()) ? palette[i] : Rgba{0, 0, 0, 255};
    out.insert(out.end(), {p.r, p.g, p.b});
  }
  if (frames.size() > 1) {
    out.insert(out.end(), {0x21, 0xFF, 0x0B});
    for (char c : std::string("NETSCAPE2.0")) out.push_back(static_cast<uint8_t>(c));
    out.insert(out.end(), {3, 1, 0, 0, 0});
  }
  for (const GifFrame& frame : frames) {
    out.insert(out.end(), {0x21, 0xF9, 4, static_cast<uint8_t>((1 << 2) | (frame.transparent >= 0 ? 1 : 0))});
    Put16(out, frame.delay);
    out.insert(out.end(), {static_cast<uint8_t>(frame.transparent >= 0 ? frame.transparent : 0), 0});
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0);
    out.push_back(8);  // minimum code size
    std::vector<uint16_t> codes = {256};
    int run = 0;
    for (uint8_t index : frame.indices) {
      if (run == 250) {
        codes.push_back(256);
        run = 0;
      }
      codes.push_back(index);
      ++run;
    }
    codes.push_back(257);
    Bytes packed;
    uint32_t buffer = 0;
    int bits = 0;
    for (uint16_t code : codes) {
      buffer |= static_cast<uint32_t>(code) << bits;
      bits += 9;
      while (bits >= 8) {
        packed.push_back(static_cast<uint8_t>(buffer));
        buffer >>= 8;
        bits -= 8;
      }
    }
    if (bits) packed.push_back(static_cast<uint8_t>(buffer));
    for (size_t at = 0; at < packed.size(); at += 255) {
      const size_t n = std::min<size_t>(255, packed.size() - at);
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
    }
    out.push_back(0);
  }
  out.push_back(0x3B);
  return out;
}

// An icon holding one 32-bit image.
inline Bytes Ico(int size, const std::vector<Rgba>& pixels) {
  Bytes image;
  Put32(image, 40);
  Put32(image, size);
  Put32(image, size * 2);
  Put16(image, 1);
  Put16(image, 32);
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  for (int y = size - 1; y >= 0; --y)
    for (int x = 0; x < size; ++x) {
      const Rgba& p = pixels[y * size + x];
      image.insert(image.end(), {p.b, p.g, p.r, p.a});
    }
  const int maskStride = ((size + 31) / 32) * 4;
  image.insert(image.end(), static_cast<size_t>(maskStride) * size, 0);
  Bytes out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out.insert(out.end(), {static_cast<uint8_t>(size), static_cast<uint8_t>(size), 0, 0});
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, static_cast<uint32_t>(image.size()));
  Put32(out, 22);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

inline bool Write(const std::wstring& path, const Bytes& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

// A fresh directory under the temporary directory.
inline std::wstring TempDir(const wchar_t* name) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring dir = std::wstring(base) + name + L"-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

// A top-down 32-bit DIB filled with one colour, selected into a memory context.
class Canvas : public kxsupport::Dib {
 public:
  using kxsupport::Dib::Dib;
  COLORREF At(int x, int y) const { return Pixel(x, y); }
};

}  // namespace seeds
