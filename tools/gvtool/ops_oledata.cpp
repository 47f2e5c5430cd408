// A report's OLE data as a host reaches it (named exports): the classes whose stored
// objects may be loaded, the objects saved into and loaded from a file's "olestg", and
// plain data given to an object.
#include <windows.h>
#include <objbase.h>

#include <stdint.h>

#include <cstring>
#include <string>
#include <vector>

#include "session.h"

namespace gvtool {
namespace {

template <class T>
T Need(const char* name) {
  T entry = g_engine->Export<T>(name);
  if (!entry) Print(L"! the engine has no " + std::wstring(name, name + strlen(name)));
  return entry;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  return n > 0 && n < std::size(full) ? std::wstring(full, n) : path;
}

// --ole-allow LIST: the classes report-file OLE data may be loaded for; a non-empty list
// also allows report-file OLE data, an empty one refuses it. The number of entries kept.
void OleAllow(Session&, const std::vector<std::wstring>& args) {
  auto set = Need<GV_PFN_gvSetOleAllowList>("gvSetOleAllowList");
  auto allow = Need<GV_PFN_gvAllowReportFileOleData>("gvAllowReportFileOleData");
  if (!set || !allow) return;
  const int32_t kept = set(args[0].c_str());
  allow(kept > 0 ? 1 : 0);
  Print(Number(kept));
}

// --ole-save PATH: a new compound file whose "olestg" the report's OLE objects fill: the
// save's result (0).
void OleSave(Session& session, const std::vector<std::wstring>& args) {
  auto save = Need<GV_PFN_gvSaveQFROleObjects>("gvSaveQFROleObjects");
  if (!save) return;
  const std::wstring path = FullPath(args[0]);
  IStorage* file = nullptr;
  IStorage* ole = nullptr;
  const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  const bool made = SUCCEEDED(StgCreateDocfile(path.c_str(), mode, 0, &file)) && file &&
                    SUCCEEDED(file->CreateStorage(L"olestg", mode, 0, 0, &ole)) && ole &&
                    SUCCEEDED(file->Commit(STGC_DEFAULT));
  if (ole) ole->Release();
  if (file) file->Release();
  if (!made) {
    Print(L"! cannot create " + args[0]);
    return;
  }
  HWND window = session.EnsureWindow();
  Print(Number(save(path.c_str(), window)));
}

// --ole-load PATH: the OLE objects of a file's "olestg" given to the report's gobs; an
// empty line.
void OleLoad(Session& session, const std::vector<std::wstring>& args) {
  auto load = Need<GV_PFN_gvLoadOleObjectsFromFile>("gvLoadOleObjectsFromFile");
  if (!load) return;
  load(FullPath(args[0]).c_str(), session.instance());
  Print(L"");
}

// --ole-text OBJECT FORMAT TEXT: the text given to the gob's object in a clipboard
// format: 0, or the container's code.
void OleText(Session& session, const std::vector<std::wstring>& args) {
  auto set = Need<GV_PFN_gvOleSetDataText>("gvOleSetDataText");
  if (!set) return;
  long format = 0;
  if (!WholeNumber(args[1], &format)) format = 0;
  Print(Number(set(session.instance(), args[0].c_str(), static_cast<int32_t>(format), args[2].c_str())));
}

// --ole-links OBJECT: GetNextLink(0), GetLinkSource's HRESULT and name, tab-separated; "-"
// without a control.
void OleLinks(Session& session, const std::vector<std::wstring>& args) {
  auto links = Need<GV_PFN_gvOleObjectLinks>("gvOleObjectLinks");
  if (!links) return;
  wchar_t text[1024] = {};
  const int32_t length = links(session.instance(), args[0].c_str(), text, 1024);
  Print(length < 0 ? Number(length) : std::wstring(text));
}

// --ole-copy OBJECT: the gob's object put on the clipboard: 0, or the code.
void OleCopy(Session& session, const std::vector<std::wstring>& args) {
  auto copy = Need<GV_PFN_gvOleCopyObject>("gvOleCopyObject");
  if (copy) Print(Number(copy(session.instance(), args[0].c_str())));
}

// --ole-paste OBJECT [LINK]: the clipboard's object given to the gob: 0, or the code.
void OlePaste(Session& session, const std::vector<std::wstring>& args) {
  auto paste = Need<GV_PFN_gvOlePasteObject>("gvOlePasteObject");
  if (!paste) return;
  long link = 0;
  if (args.size() > 1 && !WholeNumber(args[1], &link)) link = 0;
  Print(Number(paste(session.instance(), args[0].c_str(), static_cast<int32_t>(link))));
}

const ToolOperation kOperations[] = {
    {L"--ole-allow", 1, 0, OleAllow,
     "--ole-allow LIST the classes (ProgIDs, braced ids, |-separated) report-file OLE data may load: the count"},
    {L"--ole-save", 1, 0, OleSave, "--ole-save PATH the report's OLE objects into a new file's \"olestg\": 0"},
    {L"--ole-load", 1, 0, OleLoad, "--ole-load PATH the OLE objects of a file's \"olestg\" given to the gobs"},
    {L"--ole-links", 1, 0, OleLinks,
     "--ole-links OBJECT the first link, GetLinkSource's HRESULT and name, tab-separated; - without a control"},
    {L"--ole-copy", 1, 0, OleCopy,
     "--ole-copy OBJECT puts a copy of the gob's object on the clipboard: 0, or the code"},
    {L"--ole-paste", 1, 1, OlePaste,
     "--ole-paste OBJECT [LINK] gives the gob the clipboard's object (LINK 1: linked): 0, or the code"},
    {L"--ole-text", 3, 0, OleText,
     "--ole-text OBJECT FORMAT TEXT gives the gob's object a text in a clipboard format: 0, or the code"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
