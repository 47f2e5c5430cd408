// kxdevhost's --libpainter drag (drag_ops.h).
#include "drag_ops.h"

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <stdint.h>

#include <cwchar>
#include <vector>

#include "host_ops.h"
#include "kxcommon/kc_objlist.h"
#include "kxsystem.h"

namespace {

std::wstring FormatName(CLIPFORMAT format) {
  if (format == CF_HDROP) return L"CF_HDROP";
  wchar_t name[256] = {};
  if (GetClipboardFormatNameW(format, name, 256) > 0) return name;
  return std::to_wstring(format);
}

struct Recording {
  GitSvnHost* host;
  bool clip;
};

// What the host's drop target is offered.
HRESULT CALLBACK Record(void* data, IDataObject* object, IDropSource* source, uint32_t, void* record,
                        uint32_t* effect) {
  auto* recording = static_cast<Recording*>(data);
  GitSvnHost& host = *recording->host;
  if (effect) *effect = 0;
  if (!object) {
    host.line(L"loop");
    return S_OK;
  }
  if (recording->clip) {
    HRESULT result = OleSetClipboard(object);
    if (SUCCEEDED(result)) result = OleFlushClipboard();
    return result;
  }
  (void)record;
  IEnumFORMATETC* formats = nullptr;
  std::vector<FORMATETC> offered;
  if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &formats)) && formats) {
    FORMATETC format{};
    ULONG fetched = 0;
    while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) offered.push_back(format);
    formats->Release();
  }
  for (const FORMATETC& format : offered) host.line(L"format " + FormatName(format.cfFormat));
  // The data object's answers: the set direction, a fetch of two and another of one from a
  // fresh enumerator, and a request of the format it does not offer.
  IEnumFORMATETC* set = nullptr;
  const HRESULT setResult = object->EnumFormatEtc(DATADIR_SET, &set);
  if (set) set->Release();
  std::wstring answers = L"answers set=" + kxdevhost::HexCode(static_cast<uint32_t>(setResult));
  if (SUCCEEDED(object->EnumFormatEtc(DATADIR_GET, &formats)) && formats) {
    FORMATETC got[2]{};
    ULONG fetched = 9;
    answers += L" next2=" + kxdevhost::HexCode(static_cast<uint32_t>(formats->Next(2, got, &fetched)));
    answers += L"/" + std::to_wstring(fetched);
    fetched = 9;
    answers += L" again=" + kxdevhost::HexCode(static_cast<uint32_t>(formats->Next(1, got, &fetched)));
    answers += L"/" + std::to_wstring(fetched);
    formats->Reset();
    fetched = 9;
    answers += L" reset=" + kxdevhost::HexCode(static_cast<uint32_t>(formats->Next(1, got, &fetched)));
    answers += L"/" + std::to_wstring(fetched);
    formats->Release();
  }
  FORMATETC other{static_cast<CLIPFORMAT>(offered.empty() || offered[0].cfFormat != CF_HDROP ? CF_HDROP : CF_TEXT),
                  nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  answers += L" other=" + kxdevhost::HexCode(static_cast<uint32_t>(object->QueryGetData(&other)));
  if (!offered.empty()) {
    FORMATETC aspect = offered[0];
    aspect.dwAspect = DVASPECT_ICON;
    answers += L" aspect=" + kxdevhost::HexCode(static_cast<uint32_t>(object->QueryGetData(&aspect)));
  }
  host.line(answers);
  // The drop source: Escape, both buttons, the left one held, none, and its feedback.
  if (source)
    host.line(L"source escape=" +
              kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(TRUE, MK_LBUTTON))) + L" both=" +
              kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON))) +
              L" left=" + kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(FALSE, MK_LBUTTON))) +
              L" none=" + kxdevhost::HexCode(static_cast<uint32_t>(source->QueryContinueDrag(FALSE, 0))) +
              L" feedback=" + kxdevhost::HexCode(static_cast<uint32_t>(source->GiveFeedback(DROPEFFECT_COPY))));
  for (FORMATETC format : offered) {
    if (format.cfFormat == CF_HDROP) {
      STGMEDIUM medium{};
      if (SUCCEEDED(object->GetData(&format, &medium))) {
        HDROP drop = static_cast<HDROP>(medium.hGlobal);
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
          std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
          DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
          path.resize(wcslen(path.c_str()));
          host.line(L"drop " + path);
        }
        ReleaseStgMedium(&medium);
      }
    } else {
      // An object drag of this process: the record's address without a format.
      uint32_t address[4] = {};
      if (SUCCEEDED(object->GetData(nullptr, reinterpret_cast<STGMEDIUM*>(address))))
        host.line(L"object " + kxdevhost::HexCode(address[0]));
    }
  }
  if (effect) *effect = DROPEFFECT_COPY;
  return DRAGDROP_S_DROP;
}

}  // namespace

bool DragOperation(const std::wstring& verb, GitSvnHost& host) {
  if (verb != L"drag") return false;
  std::vector<std::wstring> urls;
  bool clip = false;
  while (host.moreArguments()) {
    const std::wstring argument = host.takePath(L"URL");
    if (argument == L"clip") clip = true;
    else urls.push_back(argument);
  }
  if (urls.empty()) kxdevhost::Fail(L"--libpainter drag takes URL...");
  OleInitialize(nullptr);
  HMODULE library = kxdevhost::LoadBeside(L"kxlibrary.dll");
  using DragFn = HRESULT(WINAPI*)(IUnknown*, int, const wchar_t* const*, void*, void*);
  auto drag =
      library ? reinterpret_cast<DragFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_DragURLs"))) : nullptr;
  if (!drag) kxdevhost::Fail(L"kxlibrary.dll lacks PL_DragURLs");
  std::vector<const wchar_t*> texts;
  for (const std::wstring& url : urls) texts.push_back(url.c_str());
  SyIdeContext* context = SyGetIdeContext();
  Recording recording{&host, clip};
  const HRESULT result = drag(context ? context->services : nullptr, static_cast<int>(texts.size()), texts.data(),
                              reinterpret_cast<void*>(&Record), &recording);
  host.line(kxdevhost::HexCode(static_cast<uint32_t>(result)));
  return true;
}
