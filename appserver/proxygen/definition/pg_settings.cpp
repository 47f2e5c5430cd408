// The proxy generator's settings record and selection list.
#include "definition/pg_settings.h"

#include <cwchar>
#include <new>

#include "base/ocg_generator_base.h"

// ---- KXGOPGServerInfo

KXGOPGServerInfo::KXGOPGServerInfo(HRESULT* status) {
  HRESULT made = 0;
  for (KXIString** slot : {&profile, &host, &user, &password, &library, &comments}) {
    const HRESULT one = kxocg::NewString(L"", slot);
    if (one != 0 && made == 0) made = KX_GEN_FAIL;
  }
  if (status) *status = made;
}

KXGOPGServerInfo::~KXGOPGServerInfo() {
  for (KXIString* held : {profile, host, user, password, library, comments})
    if (held) held->Release();
}

// ---- KXGOPGCompSelection

namespace {

constexpr int32_t kFirstCapacity = 20;
constexpr int32_t kGrowBy = 10;

wchar_t* Copy(const wchar_t* text) {
  const size_t length = text ? wcslen(text) : 0;
  auto* made = new (std::nothrow) wchar_t[length + 1];
  if (!made) return nullptr;
  if (length) wmemcpy(made, text, length);
  made[length] = 0;
  return made;
}

bool Same(const wchar_t* a, const wchar_t* b) { return wcscmp(a ? a : L"", b ? b : L"") == 0; }

}  // namespace

KXGOPGCompSelection::KXGOPGCompSelection() { Clear(); }

KXGOPGCompSelection::~KXGOPGCompSelection() { FreeEntries(); }

void KXGOPGCompSelection::FreeEntries() {
  for (int32_t i = 0; i < capacity; ++i) {
    delete[] packages_[i];
    delete[] components_[i];
  }
  delete[] packages_;
  delete[] components_;
  delete[] flags_;
}

void KXGOPGCompSelection::Clear() {
  FreeEntries();
  packages_ = new (std::nothrow) wchar_t*[kFirstCapacity]();
  components_ = new (std::nothrow) wchar_t*[kFirstCapacity]();
  flags_ = new (std::nothrow) int32_t[kFirstCapacity]();
  capacity = packages_ && components_ && flags_ ? kFirstCapacity : 0;
  count = 0;
  cursor = 0;
}

bool KXGOPGCompSelection::Grow() {
  const int32_t grown = capacity + kGrowBy;
  auto* packages = new (std::nothrow) wchar_t*[grown]();
  auto* components = new (std::nothrow) wchar_t*[grown]();
  auto* flags = new (std::nothrow) int32_t[grown]();
  if (!packages || !components || !flags) {
    delete[] packages;
    delete[] components;
    delete[] flags;
    return false;
  }
  for (int32_t i = 0; i < capacity; ++i) {
    packages[i] = packages_[i];
    components[i] = components_[i];
    flags[i] = flags_[i];
  }
  delete[] packages_;
  delete[] components_;
  delete[] flags_;
  packages_ = packages;
  components_ = components;
  flags_ = flags;
  capacity = grown;
  return true;
}

int KXGOPGCompSelection::Find(const wchar_t* package, const wchar_t* component) const {
  for (int32_t i = 0; i < count; ++i)
    if (packages_[i] && Same(packages_[i], package) && Same(components_[i], component)) return i;
  return -1;
}

int KXGOPGCompSelection::Add(const wchar_t* package, const wchar_t* component, bool recount) {
  const int found = Find(package, component);
  if (found >= 0) return found;
  if (recount) Count();
  if (count >= capacity && !Grow()) return -1;
  wchar_t* p = Copy(package);
  wchar_t* c = Copy(component);
  if (!p || !c) {
    delete[] p;
    delete[] c;
    return -1;
  }
  delete[] packages_[count];
  delete[] components_[count];
  packages_[count] = p;
  components_[count] = c;
  flags_[count] = 0;
  return count++;
}

int KXGOPGCompSelection::AddPackage(const wchar_t* package, bool recount) {
  const int index = Add(package, L"", recount);
  if (index >= 0) flags_[index] = 1;
  return index;
}

int KXGOPGCompSelection::FindPackage(const wchar_t* package) const {
  const int index = Find(package, L"");
  return index >= 0 && flags_[index] ? index : -1;
}

int KXGOPGCompSelection::Count() {
  int32_t n = 0;
  for (int32_t i = 0; i < capacity; ++i)
    if (packages_[i] && packages_[i][0]) ++n;
  count = n;
  return n;
}

int KXGOPGCompSelection::CountPackages() const {
  int n = 0;
  for (int32_t i = 0; i < count; ++i)
    if (flags_[i]) ++n;
  return n;
}

void KXGOPGCompSelection::Reset() { cursor = 0; }

int KXGOPGCompSelection::First(const wchar_t** package, const wchar_t** component) const {
  if (cursor < 0 || cursor >= capacity) {
    if (package) *package = nullptr;
    if (component) *component = nullptr;
    return -1;
  }
  if (package) *package = packages_[cursor];
  if (component) *component = components_[cursor];
  return cursor;
}

int KXGOPGCompSelection::Next(const wchar_t** package, const wchar_t** component) {
  ++cursor;
  if (cursor >= count) {
    if (package) *package = nullptr;
    if (component) *component = nullptr;
    cursor = count - 1;
    return -1;
  }
  return First(package, component);
}

const wchar_t* KXGOPGCompSelection::PackageAt(int index) const {
  return index >= 0 && index < count ? packages_[index] : nullptr;
}

const wchar_t* KXGOPGCompSelection::ComponentAt(int index) const {
  return index >= 0 && index < count ? components_[index] : nullptr;
}

int KXGOPGCompSelection::IsPackageAt(int index) const { return index >= 0 && index < count ? flags_[index] : 0; }
