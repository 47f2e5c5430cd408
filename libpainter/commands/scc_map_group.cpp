// The source-control map of one library during an add or remove (scc_map_group.h).
#include "scc_map_group.h"

#include "kxcommon/kc_string.h"

namespace {

// The engine's map kind of a library's map.
constexpr uint32_t kLibraryMap = 0x10;

}  // namespace

CPL_SccMapGroup::CPL_SccMapGroup(IUnknown* host, IKX_SourceControl* engine, const std::wstring& mapPath)
    : m_host(host), m_engine(engine), m_mapPath(mapPath) {}

CPL_SccMapGroup::~CPL_SccMapGroup() {
  // An opened map is committed here too, so leaving early without calling Close still keeps the
  // changes made so far.
  Close();
  for (IUnknown* item : m_items) item->Release();
}

std::wstring CPL_SccMapGroup::MapPathOf(const std::wstring& library) {
  const size_t dot = library.rfind(L'.');
  const size_t slash = library.find_last_of(L"\\/");
  // A dot before the last slash belongs to a folder: in "a.b\c" the dot is at 1 and the slash at
  // 3, so the path keeps its name.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return library.substr(0, 512);
  return (library.substr(0, dot + 1) + L"kxg").substr(0, 512);
}

void CPL_SccMapGroup::Append(Entry entry, IUnknown* item) {
  m_entries.push_back(std::move(entry));
  // Both vectors grow together, since EntryOf pairs an item with its entry by index.
  m_items.push_back(item);
  if (item) item->AddRef();
  // The list holds pointers into the entries' strings, which may move when the vector grows;
  // GetFileList rebuilds it on demand.
  m_fileList.clear();
}

int CPL_SccMapGroup::Open() {
  if (m_opened) return 1;
  if (!m_map && m_engine) {
    IKcString* path = nullptr;
    if (SUCCEEDED(KcStringCreate(m_mapPath.c_str(), &path)) && path) {
      if (FAILED(m_engine->GetSourceControlMap(m_host, path, kLibraryMap, &m_map))) m_map = nullptr;
      path->Release();
    }
  }
  // If opening fails, the map is kept, so a later Open retries without asking the engine again and
  // Close only releases it.
  if (m_map && m_map->OpenMap(m_host, 1) >= 0) m_opened = 1;
  return m_opened;
}

int CPL_SccMapGroup::GetFileList(const wchar_t* const** files) {
  if (m_fileList.empty())
    for (const Entry& entry : m_entries) m_fileList.push_back(entry.sourcePath.c_str());
  if (files) *files = m_fileList.empty() ? nullptr : m_fileList.data();
  return static_cast<int>(m_entries.size());
}

const CPL_SccMapGroup::Entry* CPL_SccMapGroup::EntryOf(IUnknown* item) const {
  // Items match by pointer identity, and the first match wins if one was appended twice.
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == item) return &m_entries[i];
  return nullptr;
}

// The map records the entry as the file the provider got (its source file beside the
// library) with its library.
HRESULT CPL_SccMapGroup::AddEntry(IUnknown* item, IUnknown*) {
  const Entry* entry = EntryOf(item);
  if (!m_map || !m_opened || !entry) return E_FAIL;
  IKcString* file = nullptr;
  IKcString* library = nullptr;
  // This result stands when a string can't be created; otherwise the map's own answer replaces it.
  HRESULT result = E_OUTOFMEMORY;
  if (SUCCEEDED(KcStringCreate(entry->sourcePath.c_str(), &file)) &&
      SUCCEEDED(KcStringCreate(entry->library.c_str(), &library)))
    result = m_map->AddEntry(file, library);
  if (library) library->Release();
  if (file) file->Release();
  return result;
}

HRESULT CPL_SccMapGroup::RemoveEntry(IUnknown* item, IUnknown*) {
  const Entry* entry = EntryOf(item);
  if (!m_map || !m_opened || !entry) return E_FAIL;
  IKcString* file = nullptr;
  HRESULT result = E_OUTOFMEMORY;
  if (SUCCEEDED(KcStringCreate(entry->sourcePath.c_str(), &file))) result = m_map->RemoveEntry(file);
  if (file) file->Release();
  return result;
}

void CPL_SccMapGroup::Close() {
  if (!m_map) return;
  if (m_opened) m_map->CloseMap(1);
  m_map->Release();
  // Clearing the pointer makes a second Close, such as the destructor's, do nothing.
  m_map = nullptr;
}
