// The platform-independent storage image: its writer and reader, blobs of memory trees
// and image files.
#include <algorithm>
#include <cstring>
#include <new>

#include "files/storage/storage_internal.h"

namespace {

// The format's mark: 65 characters, written as UTF-16 without a terminator.
constexpr wchar_t kBanner[] = L"Gridvale platform-independent report storage image, version 1.00.";
// The length excludes the terminator and the assert below ties it to the text, so editing the
// banner without changing this number stops the build.
constexpr uint32_t kBannerChars = 65;
static_assert(sizeof kBanner / sizeof kBanner[0] == kBannerChars + 1);
constexpr uint32_t kBannerBytes = kBannerChars * 2;
constexpr uint32_t kNarrowBannerBytes = 65;
// The fewest bytes a child storage takes: kind, name length, an empty name, child count.
constexpr uint32_t kSmallestStorage = 4 + 4 + 2 + 4;

// The byte count covers the terminator, which c_str() supplies: "Temp" is written as the length 10
// followed by 10 bytes, and an empty name as 2 followed by a zero character.
bool putName(GVImageSink& sink, const std::wstring& name) {
  auto bytes = static_cast<uint32_t>((name.size() + 1) * 2);
  return sink.putU32(bytes) && sink.put(name.c_str(), bytes);
}

// Writes kind, name, length, then the data. It goes out in pieces, so a stream held in a spill
// file is never loaded whole: 40000 bytes are written as 16384, 16384 and 7232.
bool writeStream(GVMemStream* s, GVImageSink& sink) {
  if (!sink.putU32(kStorageImageStreamKind) || !putName(sink, s->name) || !sink.putU32(s->length)) return false;
  uint8_t chunk[16384];
  for (uint32_t done = 0; done < s->length;) {
    uint32_t n = std::min<uint32_t>(sizeof chunk, s->length - done);
    if (!s->readAt(done, chunk, n) || !sink.put(chunk, n)) return false;
    done += n;
  }
  return true;
}

// Writes a node as kind, name and child count, then its streams, then its children recursively.
// Only the children are counted, so the streams must come first: the reader finds their end at the
// first kind that is not a stream's. A node with a parent is recorded as kind 1 whatever its own
// kind says.
bool writeStorage(GVMemStorage* node, GVImageSink& sink) {
  if (!sink.putU32(node->parent ? GV_STORAGE_FILE : node->kind) || !putName(sink, node->name) ||
      !sink.putU32(static_cast<uint32_t>(node->children.size())))
    return false;
  for (GVMemStream* s : node->streams)
    if (!writeStream(s, sink)) return false;
  for (GVMemStorage* c : node->children)
    if (!writeStorage(c, sink)) return false;
  return true;
}

// One pass over an image. `pending` is the kind read ahead: the value that ends a
// storage's stream list belongs to whatever follows.
class ImageReader {
 public:
  ImageReader(GVImageSource& source, bool narrow, bool fileBacked)
      : source_(source), narrow_(narrow), fileBacked_(fileBacked) {}

  // Reads a length-prefixed name, the length in bytes and including the terminator. On success
  // `out` holds the name without it: 10 bytes in a UTF-16 image give 4 characters.
  HRESULT name(std::wstring* out) {
    uint32_t bytes = 0;
    if (!source_.getU32(&bytes)) return kCorrupt;
    uint32_t unit = narrow_ ? 1 : 2;
    // Even an empty name has its terminator, so a length below one unit is refused, as is an odd
    // length in a UTF-16 image. Comparing with the bytes left comes before the buffer is
    // allocated, so a false length cannot cause a large allocation.
    if (bytes < unit || bytes % unit || bytes / unit > kStorageNameChars + 1 || bytes > source_.left()) return kCorrupt;
    std::vector<uint8_t> raw(bytes);
    if (!source_.get(raw.data(), bytes)) return kCorrupt;
    if (!narrow_) {
      if (raw[bytes - 1] || raw[bytes - 2]) return kCorrupt;
      out->assign(reinterpret_cast<const wchar_t*>(raw.data()), bytes / 2 - 1);
      return S_OK;
    }
    if (raw[bytes - 1]) return kCorrupt;
    out->clear();
    // An empty name is settled here because MultiByteToWideChar fails when given a length of zero.
    if (bytes == 1) return S_OK;
    // The first call only measures. The terminator is left out of the length passed, so `n` counts
    // just the characters of the name and can size the string directly.
    int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(raw.data()), static_cast<int>(bytes - 1),
                                nullptr, 0);
    if (n <= 0) return kCorrupt;
    out->resize(n);
    MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(raw.data()), static_cast<int>(bytes - 1), out->data(),
                        n);
    return S_OK;
  }

  // Reads one stream whose kind has already been consumed. The node is linked into `storage`
  // before its data arrives, so after a failure the partial stream is still in the tree and goes
  // when gvReadStorageImage empties the root.
  HRESULT stream(GVMemStorage* storage) {
    std::wstring streamName;
    HRESULT hr = name(&streamName);
    uint32_t length = 0;
    if (FAILED(hr)) return hr;
    if (!source_.getU32(&length) || length > source_.left()) return kCorrupt;
    GVMemStream* s = nullptr;
    hr = gvNewStreamNode(&s, streamName.c_str(), storage);
    if (FAILED(hr)) return hr;
    uint8_t chunk[16384];
    for (uint32_t done = 0; done < length;) {
      uint32_t n = std::min<uint32_t>(sizeof chunk, length - done);
      if (!source_.get(chunk, n)) return kCorrupt;
      // A memory image cannot spill: memory that is short there fails the read.
      if (!fileBacked_ && s->spill == INVALID_HANDLE_VALUE && done == 0 && !reserve(s, length))
        return STG_E_INSUFFICIENTMEMORY;
      if (!s->append(chunk, n)) return STG_E_INSUFFICIENTMEMORY;
      done += n;
    }
    return S_OK;
  }

  // The streams and `count` children of `node`, whose header has been read.
  HRESULT storage(GVMemStorage* node, uint32_t count, uint32_t depth) {
    // Reads one kind ahead. When this call returns, `pending_` holds the kind that follows the
    // whole subtree, which the caller's loop then takes as its next child or as the trailer.
    if (!source_.getU32(&pending_)) return kCorrupt;
    while (pending_ == kStorageImageStreamKind) {
      if (++nodes_ > kStorageNodeLimit) return kCorrupt;
      HRESULT hr = stream(node);
      if (FAILED(hr)) return hr;
      if (!source_.getU32(&pending_)) return kCorrupt;
    }
    for (uint32_t i = 0; i < count; ++i) {
      // The trailer ends the list even when fewer than `count` children have been read, and every
      // enclosing level stops on it in the same way.
      if (pending_ == kStorageImageTrailer) break;
      if (pending_ != GV_STORAGE_FILE && pending_ != GV_STORAGE_MEMORY) return kCorrupt;
      std::wstring childName;
      uint32_t grandchildren = 0;
      HRESULT hr = name(&childName);
      if (FAILED(hr)) return hr;
      // The root is at depth 0, so children at depth 256 are accepted and those at 257 refused.
      // This bounds the recursion, and with it the stack an image can use.
      if (!source_.getU32(&grandchildren) || depth + 1 > kStorageDepthLimit) return kCorrupt;
      hr = checkCount(grandchildren);
      if (FAILED(hr)) return hr;
      GVMemStorage* child = nullptr;
      hr = gvNewStorageNode(&child, childName.c_str(), node, GV_STORAGE_FILE);
      if (FAILED(hr)) return hr;
      // The recursive call replaces `pending_`, so the next turn of the loop tests the kind after
      // this child's subtree, not the child's own.
      hr = storage(child, grandchildren, depth + 1);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // A storage count must fit the bytes left and the node cap.
  HRESULT checkCount(uint32_t count) {
    // The product is taken in 64 bits so that a huge count cannot wrap to a small one. With 100
    // bytes left, 7 children need 98 and pass, while 8 need 112 and are refused.
    if (uint64_t(count) * kSmallestStorage > source_.left()) return kCorrupt;
    if (uint64_t(nodes_) + count > kStorageNodeLimit) return kCorrupt;
    // Storages are counted here in advance, by their parent's declared count, while streams are
    // counted one at a time as they are met. Both share the one limit.
    nodes_ += count;
    return S_OK;
  }

  bool ended() const { return pending_ == kStorageImageTrailer; }

  static constexpr HRESULT kCorrupt = STG_E_DOCFILECORRUPT;

 private:
  static bool reserve(GVMemStream* s, uint32_t length) {
    try {
      s->data.reserve(length);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  GVImageSource& source_;
  bool narrow_;
  bool fileBacked_;
  uint32_t pending_ = 0;
  uint32_t nodes_ = 0;
};

// Leaves the root itself in place. The first loop relies on gvDestroyStorageTree taking each child
// off the root's list, as nothing here removes it.
void emptyStorage(GVMemStorage* root) {
  while (!root->children.empty()) gvDestroyStorageTree(root->children.back());
  while (!root->streams.empty()) {
    GVMemStream* s = root->streams.back();
    root->streams.pop_back();
    // The mark is cleared before Release, since dropping the list's reference may free the stream.
    s->linked = false;
    s->Release();
  }
}

}  // namespace

bool GVImageSink::put(const void* bytes, uint32_t count) {
  if (count == 0) return true;
  if (buffer_) {
    // resize and copy: GCC 12 at -O3 misreads a range insert as an overflow.
    const size_t at = buffer_->size();
    try {
      buffer_->resize(at + count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    memcpy(buffer_->data() + at, bytes, count);
    return true;
  }
  DWORD done = 0;
  // A short write, as on a full disk, counts as a failure even when WriteFile itself succeeds.
  return WriteFile(file_, bytes, count, &done, nullptr) && done == count;
}

bool GVImageSource::get(void* into, uint32_t count) {
  if (count > left_) return false;
  if (bytes_) {
    memcpy(into, bytes_, count);
    bytes_ += count;
  } else {
    auto* p = static_cast<uint8_t*>(into);
    for (uint32_t done = 0; done < count;) {
      DWORD n = 0;
      // ReadFile may return less than was asked, hence the loop. Zero bytes means the file ended
      // before the length given at construction, and would otherwise loop forever.
      if (!ReadFile(file_, p + done, count - done, &n, nullptr) || n == 0) return false;
      done += n;
    }
  }
  left_ -= count;
  return true;
}

bool gvWriteStorageImage(GVMemStorage* root, GVImageSink& sink) {
  return sink.putU32(kBannerBytes) && sink.put(kBanner, kBannerBytes) && writeStorage(root, sink) &&
         sink.putU32(kStorageImageTrailer);
}

HRESULT gvReadStorageImage(GVMemStorage* root, GVImageSource& source) {
  uint32_t bannerBytes = 0;
  uint8_t banner[kBannerBytes];
  if (!source.getU32(&bannerBytes)) return E_FAIL;
  // The banner's length selects the encoding of every name that follows: 65 bytes for names in the
  // ANSI code page, 130 for UTF-16. Any other length is refused before the fixed buffer is filled.
  bool narrow = bannerBytes == kNarrowBannerBytes;
  if (!narrow && bannerBytes != kBannerBytes) return E_FAIL;
  if (!source.get(banner, bannerBytes)) return E_FAIL;
  if (!narrow && memcmp(banner, kBanner, kBannerBytes) != 0) return E_FAIL;

  ImageReader reader(source, narrow, root->kind == GV_STORAGE_FILE);
  // The root keeps its own name: the image's kind and name are read and dropped.
  uint32_t kind = 0, children = 0;
  std::wstring ignored;
  HRESULT hr = source.getU32(&kind) ? reader.name(&ignored) : ImageReader::kCorrupt;
  if (SUCCEEDED(hr) && !source.getU32(&children)) hr = ImageReader::kCorrupt;
  if (SUCCEEDED(hr)) hr = reader.checkCount(children);
  if (SUCCEEDED(hr)) hr = reader.storage(root, children, 0);
  // The tree must stop exactly at the trailer. If the root declares one child and two follow, the
  // second one's kind is still pending here and the image is refused.
  if (SUCCEEDED(hr) && !reader.ended()) hr = ImageReader::kCorrupt;
  if (FAILED(hr)) emptyStorage(root);
  return hr;
}

HRESULT gvReadImageFile(const wchar_t* path, DWORD kind, GVMemStorage** out) {
  *out = nullptr;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  LARGE_INTEGER size{};
  GVMemStorage* root = nullptr;
  // The size taken here becomes the limit for every length and count in the image. If it cannot be
  // had, `root` stays null, which the cleanup below allows for.
  HRESULT hr = GetFileSizeEx(file, &size) ? gvNewStorageNode(&root, path, nullptr, kind) : E_FAIL;
  if (SUCCEEDED(hr)) {
    GVImageSource source(file, static_cast<uint64_t>(size.QuadPart));
    hr = gvReadStorageImage(root, source);
  }
  CloseHandle(file);
  if (FAILED(hr)) {
    if (root) gvDestroyStorageTree(root);
    return hr;
  }
  *out = root;
  return S_OK;
}

HRESULT gvNewMemoryStorage(const wchar_t* name, DWORD, DWORD, IStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  GVMemStorage* root = nullptr;
  HRESULT hr = gvNewStorageNode(&root, name ? name : L"Temp", nullptr, GV_STORAGE_MEMORY);
  *out = root;
  return hr;
}

void* gvSaveStorageToBlob(IStorage* node, KCPOOL pool, KCSUBPOOL sub, uint32_t* length) {
  // Cleared first, so every failure below leaves a length of 0 beside the null result.
  if (length) *length = 0;
  GVMemStorage* root = gvMemStorageOf(node);
  if (!root || root->parent || !length) return nullptr;
  std::vector<uint8_t> image;
  GVImageSink sink(&image);
  // The image is built in a vector because its size is known only at the end, and the pool block
  // is allocated once at that size. The length is returned in 32 bits, so a larger image is
  // refused.
  if (!gvWriteStorageImage(root, sink) || image.size() > UINT32_MAX) return nullptr;
  void* block = KcPoolAlloc(pool, image.size(), sub);
  if (!block) return nullptr;
  memcpy(block, image.data(), image.size());
  *length = static_cast<uint32_t>(image.size());
  return block;
}

HRESULT gvLoadStorageFromBlob(const void* bytes, uint32_t length, DWORD, DWORD, DWORD, DWORD, IStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  *out = nullptr;
  if (!bytes) return STG_E_INVALIDPARAMETER;
  GVMemStorage* root = nullptr;
  HRESULT hr = gvNewStorageNode(&root, L"Temp", nullptr, GV_STORAGE_MEMORY);
  if (FAILED(hr)) return hr;
  GVImageSource source(static_cast<const uint8_t*>(bytes), length);
  hr = gvReadStorageImage(root, source);
  if (FAILED(hr)) {
    gvDestroyStorageTree(root);
    return hr;
  }
  *out = root;
  return S_OK;
}

HRESULT gvCreateImageStorageFile(const wchar_t* path, DWORD, DWORD, IStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  *out = nullptr;
  wchar_t temp[MAX_PATH + 1];
  bool made = false;
  if (!path) {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    // A result above MAX_PATH is the size GetTempPathW would have needed, not a path.
    // GetTempFileNameW with 0 creates the file on disk, so later failures must delete it; a path
    // given by the caller is not deleted.
    if (n == 0 || n > MAX_PATH || !GetTempFileNameW(folder, L"gve", 0, temp)) return E_FAIL;
    path = temp;
    made = true;
  }
  GVMemStorage* root = nullptr;
  if (FAILED(gvNewStorageNode(&root, path, nullptr, GV_STORAGE_FILE))) {
    if (made) DeleteFileW(path);
    return E_FAIL;
  }
  // CREATE_ALWAYS empties an existing file at once, before any Commit. The handle stays open in
  // the root, and while it does others may open the file only for reading.
  root->file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (root->file == INVALID_HANDLE_VALUE) {
    gvDestroyStorageTree(root);
    if (made) DeleteFileW(path);
    return E_FAIL;
  }
  *out = root;
  return S_OK;
}

HRESULT gvOpenStorageFile(const wchar_t* path, IStorage* priority, DWORD mode, SNB exclusions, DWORD reserved,
                          IStorage** out) {
  if (!out) return STG_E_INVALIDPARAMETER;
  *out = nullptr;
  if (!path) return STG_E_INVALIDPARAMETER;
  // Anything but S_OK, including a file that cannot be examined, falls through to the image
  // reader, which reports E_FAIL if it cannot open the file. `priority`, `mode`, `exclusions` and
  // `reserved` matter only to the compound file branch.
  if (StgIsStorageFile(path) == S_OK) {
    // Damage is refused here: the system's code may loop on a chain that leaves the file.
    const HRESULT sound = gvCheckCompoundFile(path);
    if (FAILED(sound)) return sound;
    return StgOpenStorage(path, priority, mode, exclusions, reserved, out);
  }
  GVMemStorage* root = nullptr;
  HRESULT hr = gvReadImageFile(path, GV_STORAGE_FILE, &root);
  *out = root;
  return hr;
}
