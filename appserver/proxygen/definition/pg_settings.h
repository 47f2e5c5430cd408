// The proxy generator's project records: the settings record (server, login, deployment
// library and its options) and the selection list of the packages and components the
// project imports.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxruntime/rt_generator.h"

// The project's settings. String objects are held (never null once made); every assignment
// releases the previous object.
class KXGOPGServerInfo {
 public:
  // Every string "" (0x80043C00 in *status when one cannot be made), numbers and flags 0.
  explicit KXGOPGServerInfo(HRESULT* status = nullptr);
  KXGOPGServerInfo(const KXGOPGServerInfo&) = delete;
  KXGOPGServerInfo& operator=(const KXGOPGServerInfo&) = delete;
  virtual ~KXGOPGServerInfo();  // releases every string

  KXIString* profile = nullptr;
  KXIString* host = nullptr;
  KXIString* user = nullptr;
  KXIString* password = nullptr;  // plain in memory
  KXIString* library = nullptr;   // the deployment library, absolute in memory
  KXIString* comments = nullptr;  // comment of a newly created library
  int32_t port = 0;
  int32_t saveLogin = 0;
  int32_t clearLibrary = 0;
  int32_t confirmClear = 0;
  int32_t prependPackage = 0;
  int32_t excludeExceptions = 0;
};

// The packages and components the project imports: three parallel arrays (package,
// component, entire-package flag) of equal capacity (20, growing by 10), a count and a
// cursor. A package entry is (package, "", 1); a component entry (package, component, 0).
class KXGOPGCompSelection {
 public:
  KXGOPGCompSelection();
  KXGOPGCompSelection(const KXGOPGCompSelection&) = delete;
  KXGOPGCompSelection& operator=(const KXGOPGCompSelection&) = delete;
  ~KXGOPGCompSelection();

  // The index of the first entry whose texts equal both arguments exactly, -1 if none.
  int Find(const wchar_t* package, const wchar_t* component) const;
  // Find's index when present; else (after a recount when `recount`) copies appended at the
  // count: the new index, -1 when memory runs out (the list is then unchanged).
  int Add(const wchar_t* package, const wchar_t* component, bool recount);
  // Add(package, "", recount), then the entry's flag set.
  int AddPackage(const wchar_t* package, bool recount);
  // The index of the package entry of that name, -1 when none (or a component entry).
  int FindPackage(const wchar_t* package) const;
  // Recounts the entries holding a package text: that number.
  int Count();
  // The number of flagged (package) entries.
  int CountPackages() const;
  // Iteration: Reset puts the cursor at 0; First the texts at the cursor (nulls and -1
  // outside the capacity); Next advances and answers the same way; past the end it gives
  // nulls, sets the cursor to count - 1 and answers -1. Otherwise the entry's index.
  void Reset();
  int First(const wchar_t** package, const wchar_t** component) const;
  int Next(const wchar_t** package, const wchar_t** component);
  // The entry's texts and flag (null texts outside the count).
  const wchar_t* PackageAt(int index) const;
  const wchar_t* ComponentAt(int index) const;
  int IsPackageAt(int index) const;
  int GetCount() const { return count; }
  int GetCapacity() const { return capacity; }
  // Empties the list (capacity back to 20).
  void Clear();

 private:
  bool Grow();
  // Frees the texts and the three arrays (the fields left dangling for the caller to set).
  void FreeEntries();

  wchar_t** packages_ = nullptr;
  wchar_t** components_ = nullptr;
  int32_t* flags_ = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t cursor = 0;
};
