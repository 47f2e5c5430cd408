// The graph engine's wide string.
#include "graph/graph_string.h"

#include <string.h>
#include <wchar.h>

#include <limits>

namespace {

// Builds, joins and compares zero-terminated wide texts held in blocks from the object's own pool.
// Assigning or appending a text goes through Compose, which fills a new block, lets Release drop
// the old one and then sets text and length together. The constructors install kVtbl, so a delete
// through the base reaches Destroy and frees the text first. The comparison operators share
// compareTexts, which takes bare pointers and so keeps a missing text apart from an empty one.
void GV_THISCALL emptyHook(QFCPPMEM*) {}

// Negative, 0 or positive, by unsigned unit; a missing text sorts first.
int compareTexts(const wchar_t* a, const wchar_t* b) {
  // Two missing texts give 0 and compare equal; null against L"" gives 0 - 1 = -1.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  for (;; ++a, ++b) {
    const auto ua = static_cast<uint16_t>(*a), ub = static_cast<uint16_t>(*b);
    if (ua != ub) return ua < ub ? -1 : 1;
    // Both units are equal here, so a zero ends both texts; a mere prefix has already lost on its
    // zero unit.
    if (!ua) return 0;
  }
}

// Handed out by Text() when Alloc fails. It never becomes `text`, so Release cannot try to free
// it.
wchar_t gEmptyText[1];

}  // namespace

const QFCPPSTRING::Vtbl QFCPPSTRING::kVtbl = {{emptyHook, QFCPPSTRING::DeletingDestructor}};

QFCPPSTRING::QFCPPSTRING() noexcept : text(nullptr), length(0) { vtbl = &kVtbl.base; }

QFCPPSTRING::QFCPPSTRING(const wchar_t* source) noexcept : QFCPPSTRING() { *this += source; }

QFCPPSTRING::QFCPPSTRING(const QFCPPMEM& owner, const wchar_t* source) noexcept
    : QFCPPMEM(owner), text(nullptr), length(0) {
  vtbl = &kVtbl.base;
  *this += source;
}

// The base's pool fields stay those of the allocation: the other string may live elsewhere.
QFCPPSTRING::QFCPPSTRING(const QFCPPSTRING& other) noexcept : QFCPPMEM(), text(nullptr), length(0) {
  vtbl = &kVtbl.base;
  if (&other != this) *this += other;
}

QFCPPSTRING* QFCPPSTRING::InitFromText(QFCPPSTRING* self, const wchar_t* source) {
  if (!self) return nullptr;
  ::new (self) QFCPPSTRING();  // in place: the class's own new would allocate
  self->Assign(source);
  return self;
}

void* GV_THISCALL QFCPPSTRING::DeletingDestructor(QFCPPMEM* self, uint32_t flags) { return Destroy(self, flags); }

void* QFCPPSTRING::Destroy(QFCPPMEM* self, uint32_t flags) {
  // The text goes back while the object is still whole, because Free is a call on the object that
  // the base step ends.
  if (self) static_cast<QFCPPSTRING*>(self)->Release();
  return QFCPPMEM::Destroy(self, flags);
}

void QFCPPSTRING::Release() {
  if (text) Free(text);
  text = nullptr;
  length = 0;
}

// The new block is complete before the old one goes, so a failed allocation (or a
// source inside the old block) leaves the string intact.
void QFCPPSTRING::Compose(const wchar_t* head, size_t headUnits, const wchar_t* tail, size_t tailUnits) {
  const uint64_t total = static_cast<uint64_t>(headUnits) + tailUnits;
  // The total stays below the int32_t maximum, so length + 1 cannot overflow; a longer result is
  // dropped and the old text stays.
  if (total >= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
      (total + 1) * sizeof(wchar_t) > std::numeric_limits<size_t>::max())
    return;
  auto* block = static_cast<wchar_t*>(Alloc(static_cast<size_t>(total + 1) * sizeof(wchar_t)));
  if (!block) return;
  // Assign passes a null head with 0 units, which must not reach memcpy.
  if (headUnits) memcpy(block, head, headUnits * sizeof(wchar_t));
  if (tailUnits) memcpy(block + headUnits, tail, tailUnits * sizeof(wchar_t));
  // Release comes after both copies because head is the current text when appending, and tail may
  // point into it too.
  Release();
  text = block;
  length = static_cast<int32_t>(total);
}

QFCPPSTRING& QFCPPSTRING::Assign(const wchar_t* source) {
  // An empty source still gets a block of one unit, so HasText() becomes true with length 0.
  if (source) Compose(nullptr, 0, source, wcslen(source));
  return *this;
}

QFCPPSTRING& QFCPPSTRING::operator=(const wchar_t* source) {
  if (source && source == text) return *this;
  if (!source) {
    Release();
    return *this;
  }
  return Assign(source);
}

QFCPPSTRING& QFCPPSTRING::operator=(const QFCPPSTRING& other) {
  if (&other == this) return *this;
  if (!other.text) {
    Release();
    return *this;
  }
  return Assign(other.text);
}

QFCPPSTRING& QFCPPSTRING::operator+=(const wchar_t* source) {
  if (source) Compose(text, static_cast<size_t>(length), source, wcslen(source));
  return *this;
}

QFCPPSTRING& QFCPPSTRING::operator+=(const QFCPPSTRING& other) {
  // Appending an empty string leaves a missing text missing, whereas appending L"" through the
  // pointer overload creates a block.
  if (other.text && other.length > 0)
    Compose(text, static_cast<size_t>(length), other.text, static_cast<size_t>(other.length));
  return *this;
}

const wchar_t* QFCPPSTRING::Text() {
  if (!text) {
    text = static_cast<wchar_t*>(Alloc(static_cast<size_t>(length + 1) * sizeof(wchar_t)));
    if (!text) return gEmptyText;
  }
  return text;
}

int QFCPPSTRING::LoadText(HMODULE module, UINT id) {
  wchar_t buffer[1024] = {};
  const int units = LoadStringW(module, id, buffer, 1024);
  // A failed load replaces the old text with an empty one; AppendLoadedText leaves it alone.
  Assign(units > 0 ? buffer : L"");
  return units > 0 ? units : 0;
}

int QFCPPSTRING::AppendLoadedText(HMODULE module, UINT id) {
  wchar_t buffer[1024] = {};
  const int units = LoadStringW(module, id, buffer, 1024);
  if (units > 0) *this += buffer;
  return units > 0 ? units : 0;
}

void QFCPPSTRING::Concatenate(const QFCPPSTRING& other, QFCPPSTRING& result) const {
  // Joining in a separate string lets `result` be this string or `other`. If it cannot be
  // allocated, `result` is unchanged.
  auto* joined = new (this) QFCPPSTRING();
  if (!joined) return;
  *joined += *this;
  *joined += other;
  result = *joined;
  joined->Delete();
}

bool operator==(const QFCPPSTRING& a, const QFCPPSTRING& b) { return compareTexts(a.text, b.text) == 0; }
bool operator==(const QFCPPSTRING& a, const wchar_t* b) { return compareTexts(a.text, b) == 0; }
bool operator<(const QFCPPSTRING& a, const QFCPPSTRING& b) { return compareTexts(a.text, b.text) < 0; }
bool operator<(const QFCPPSTRING& a, const wchar_t* b) { return compareTexts(a.text, b) < 0; }
bool operator>(const QFCPPSTRING& a, const QFCPPSTRING& b) { return compareTexts(a.text, b.text) > 0; }
bool operator>(const QFCPPSTRING& a, const wchar_t* b) { return compareTexts(a.text, b) > 0; }

wchar_t* qfcppCopyText(const QFCPPMEM* owner, const wchar_t* text) {
  if (!owner || !text) return nullptr;
  const size_t units = wcslen(text) + 1;
  auto* copy = static_cast<wchar_t*>(owner->Alloc(units * sizeof(wchar_t)));
  if (copy) wmemcpy(copy, text, units);
  return copy;
}
