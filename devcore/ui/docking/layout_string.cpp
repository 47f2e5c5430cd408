// Layout strings: every container writes and reads its part, its children's parts
// nested in braces ("ID{P PART}"), with a tiled child's percentage, the selected tab of
// a tabbed container, and a top-level floating window's rectangle after it.
//
// Texts past the limits (a part of 2047 characters, ids of 19 characters for the sheet
// and 9 for a container, tab indexes of 3 digits, percentages of 15, rectangle numbers
// of 9 characters) are refused on reading and on writing. A tabbed container with no
// tabs has only its index as its part; a percentage counts at most 100 and no child
// gets more than the room the ones before it left.
#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "ui/docking/docking_internal.h"

namespace kxdv::docking {

namespace {

size_t IdLimit(LayoutOwner owner) { return owner == LayoutOwner::kSheet ? 19 : 9; }

bool Digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

LayoutOwner OwnerOf(const std::wstring& id, bool* container) {
  *container = true;
  if (id == L"KXTB") return LayoutOwner::kTabbed;
  if (id == L"KXTR" || id == L"KXTV") return LayoutOwner::kTiled;
  if (id == L"KXF") return LayoutOwner::kFloat;
  *container = false;
  return LayoutOwner::kTiled;
}

}  // namespace

int Percentage(int size, int room) {
  if (room <= 0 || size <= 0) return 0;
  return static_cast<int>((static_cast<long long>(size) * 200 + room) / (2LL * room));
}

bool ReadLayout(const std::wstring& text, LayoutOwner owner, std::vector<LayoutEntry>& entries) {
  if (text.size() > kLayoutLimit) return false;
  size_t pos = 0;
  const size_t size = text.size();
  while (size - pos > 1) {
    if (text[pos] == L'{') ++pos;
    // A tabbed container with no tabs writes only its index: digits and a blank.
    if (owner == LayoutOwner::kTabbed && entries.empty()) {
      size_t end = pos;
      while (end < size && Digit(text[end])) ++end;
      if (end > pos && end - pos <= 3 && (end == size || (text[end] == L' ' && end + 1 == size))) return true;
    }
    const size_t brace = text.find(L'{', pos);
    LayoutEntry entry;
    entry.id = text.substr(pos, brace == std::wstring::npos ? std::wstring::npos : brace - pos);
    if (entry.id.empty() || entry.id.size() > IdLimit(owner) || brace == std::wstring::npos) return false;
    pos = brace + 1;
    if (pos < size && (text[pos] == L'0' || text[pos] == L'1')) {
      entry.pinned = text[pos] == L'1';
      ++pos;
      if (pos < size && text[pos] == L' ') ++pos;
    }
    const size_t start = pos;
    int depth = 0;
    bool closed = false;
    while (pos < size) {
      const wchar_t c = text[pos++];
      if (c == L'{') ++depth;
      else if (c == L'}' && --depth < 0) {
        closed = true;
        break;
      }
    }
    if (!closed) return false;
    entry.part = text.substr(start, pos - 1 - start);
    if (entry.part.size() > kLayoutLimit) return false;
    auto number = [&](size_t limit, long long* value) -> int {
      // 1 read, 0 none, -1 past the limit.
      const size_t begin = pos;
      if (pos < size && text[pos] == L'-' && pos + 1 < size && Digit(text[pos + 1])) ++pos;
      if (pos >= size || !Digit(text[pos])) {
        pos = begin;
        return 0;
      }
      while (pos < size && Digit(text[pos])) ++pos;
      if (pos - begin > limit) return -1;
      *value = wcstoll(text.substr(begin, pos - begin).c_str(), nullptr, 10);
      return 1;
    };
    if (owner == LayoutOwner::kSheet && entry.id == L"KXF") {
      while (entry.rectCount < 4) {
        long long value = 0;
        const int read = number(9, &value);
        if (read < 0) return false;
        if (read == 0) break;
        entry.rect[entry.rectCount] = static_cast<long>(value);
        ++entry.rectCount;
        if (pos < size) ++pos;
      }
      if (pos < size && text[pos] == L' ') ++pos;
    } else if (owner == LayoutOwner::kTabbed || owner == LayoutOwner::kTiled) {
      const int read = number(owner == LayoutOwner::kTabbed ? 3 : 15, &entry.number);
      if (read < 0) return false;
      entry.hasNumber = read > 0;
      if (pos < size && text[pos] == L' ') ++pos;
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

bool CheckLayout(const std::wstring& text, LayoutOwner owner) {
  std::vector<LayoutEntry> entries;
  if (!ReadLayout(text, owner, entries)) return false;
  for (const LayoutEntry& entry : entries) {
    bool container = false;
    const LayoutOwner inner = OwnerOf(entry.id, &container);
    if (container && !CheckLayout(entry.part, inner)) return false;
  }
  return true;
}

namespace {

// A number and a blank after it.
void AppendNumber(std::wstring& out, long number) {
  wchar_t digits[16];
  int at = 16;
  unsigned long left = number < 0 ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  digits[--at] = L' ';
  do {
    digits[--at] = static_cast<wchar_t>(L'0' + left % 10);
    left /= 10;
  } while (left);
  if (number < 0) digits[--at] = L'-';
  out.append(digits + at, 16 - at);
}

}  // namespace

// The entry goes straight into the text, its part with no copy of its own.
bool WriteEntry(std::wstring& out, CVS_View* child, LayoutOwner owner) {
  const std::wstring& id = child->ViewId();
  if (id.empty() || id.size() > IdLimit(owner)) return false;
  int32_t pinned = 0;
  child->IsPinned(&pinned);
  out += id;
  out += pinned ? L"{1 " : L"{0 ";
  if (FAILED(child->WriteState(out)) || out.size() > kLayoutLimit) return false;
  out += L'}';
  return out.size() <= kLayoutLimit;
}

// ---- The containers' parts.

HRESULT CVS_Tiled::WriteState(std::wstring& state) {
  const int room = Room(children_.size());
  for (size_t i = 0; i < children_.size(); ++i) {
    if (!WriteEntry(state, children_[i], LayoutOwner::kTiled)) return E_FAIL;
    AppendNumber(state, Percentage(i < sizes_.size() ? sizes_[i] : 0, room));
  }
  return state.size() <= kLayoutLimit ? S_OK : E_FAIL;
}

HRESULT CVS_Tabbed::WriteState(std::wstring& state) {
  for (CVS_View* child : children_)
    if (!WriteEntry(state, child, LayoutOwner::kTabbed)) return E_FAIL;
  AppendNumber(state, selected_);
  return state.size() <= kLayoutLimit ? S_OK : E_FAIL;
}

HRESULT CVS_Float::WriteState(std::wstring& state) {
  for (CVS_View* child : children_)
    if (!WriteEntry(state, child, LayoutOwner::kFloat)) return E_FAIL;
  return S_OK;
}

HRESULT CVS_Sheet::WriteState(std::wstring& state) {
  for (CVS_View* child : children_) {
    if (!WriteEntry(state, child, LayoutOwner::kSheet)) return E_FAIL;
    if (child->AsFloating()) {
      RECT rect;
      GetWindowRect(child->GetWindow(), &rect);
      wchar_t numbers[64];
      swprintf(numbers, 64, L"%ld %ld %ld %ld ", rect.left, rect.top, rect.right, rect.bottom);
      state += numbers;
    }
  }
  return state.size() <= kLayoutLimit ? S_OK : E_FAIL;
}

namespace {

HRESULT WrittenState(CVS_View* node, IKcString** state) {
  if (!state) return E_INVALIDARG;
  *state = nullptr;
  std::wstring text;
  text.reserve(kLayoutLimit + 1);
  const HRESULT status = node->WriteState(text);
  if (FAILED(status)) return status;
  return StateString(text, state);
}

// Reads the children of a container's part: each made, added last, pinned and given its
// own part. The entries read so far stay when the text or a child fails.
HRESULT ReadChildren(CVS_View* container, IKcString* state, LayoutOwner owner, std::vector<LayoutEntry>& entries) {
  const bool complete = ReadLayout(TextOf(state), owner, entries);
  size_t made = 0;
  for (const LayoutEntry& entry : entries) {
    CVS_View* node = nullptr;
    if (!container->Sheet() || FAILED(container->Sheet()->CreateNode(container->GetWindow(), entry.id, &node))) break;
    container->AddChild(node, nullptr, nullptr);
    node->SetPinned(entry.pinned ? 1 : 0);
    StringHandle part(entry.part);
    const HRESULT status = node->View() ? node->View()->SetState(part.get()) : S_OK;
    if (node->View()) node->View()->OnShow();
    node->Release();
    if (FAILED(status)) break;
    ++made;
  }
  const bool every = made == entries.size();
  entries.resize(made);
  return complete && every ? S_OK : E_FAIL;
}

}  // namespace

STDMETHODIMP CVS_Tiled::GetState(IKcString** state) { return WrittenState(this, state); }
STDMETHODIMP CVS_Tabbed::GetState(IKcString** state) { return WrittenState(this, state); }
STDMETHODIMP CVS_Float::GetState(IKcString** state) { return WrittenState(this, state); }
STDMETHODIMP CVS_Sheet::GetState(IKcString** state) { return WrittenState(this, state); }

STDMETHODIMP CVS_Tiled::SetState(IKcString* state) {
  std::vector<LayoutEntry> entries;
  const HRESULT status = ReadChildren(this, state, LayoutOwner::kTiled, entries);
  std::vector<int> sizes;
  // Each child takes its share of the room, at most what the ones before it left; the
  // last takes the rest.
  const int room = std::max(0, Room(children_.size()));
  int used = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    const long long percent =
        std::clamp<long long>(i < entries.size() && entries[i].hasNumber ? entries[i].number : 0, 0, 100);
    const int left = room - used;
    const int size = i + 1 < children_.size() ? std::min(left, static_cast<int>(percent * room / 100)) : left;
    sizes.push_back(size);
    used += size;
  }
  SetSizes(std::move(sizes));
  return status;
}

STDMETHODIMP CVS_Tabbed::SetState(IKcString* state) {
  std::vector<LayoutEntry> entries;
  const HRESULT status = ReadChildren(this, state, LayoutOwner::kTabbed, entries);
  for (const LayoutEntry& entry : entries)
    if (entry.hasNumber) SelectIndex(static_cast<int>(entry.number));
  return status;
}

STDMETHODIMP CVS_Float::SetState(IKcString* state) {
  std::vector<LayoutEntry> entries;
  const HRESULT status = ReadChildren(this, state, LayoutOwner::kFloat, entries);
  return status;
}

}  // namespace kxdv::docking
