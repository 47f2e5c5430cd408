// The profile functions the painters share: a connection's profile and database names,
// and a statement text with its blank runs squished.
#include <windows.h>

#include <string>

#include "kxdbtools/kxdbtools.h"

namespace {

IKcString* NewText(const wchar_t* text, int length) {
  IKcString* object = nullptr;
  if (FAILED(KcStringCreateN(text, length, &object))) return nullptr;
  return object;
}

std::wstring Chars(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text) text->GetText(&chars);
  return chars ? chars : L"";
}

}  // namespace

KXDBAPI HRESULT __stdcall PDX_GetProfileAndDatabase(IKX_DBConnection* connection, IKcString** profile,
                                                    IKcString** database) {
  if (!connection || !profile || !database) return E_INVALIDARG;
  *profile = nullptr;
  *database = nullptr;
  IKcString* name = nullptr;
  HRESULT hr = connection->GetProfile(&name);
  if (FAILED(hr) || !name) return FAILED(hr) ? hr : E_FAIL;
  const std::wstring text = Chars(name);
  name->Release();
  const size_t colon = text.find(L':');
  if (colon != std::wstring::npos) {
    *profile = NewText(text.c_str(), static_cast<int>(colon));
    *database = NewText(text.c_str() + colon + 1, static_cast<int>(text.size() - colon - 1));
  } else {
    *profile = NewText(text.c_str(), static_cast<int>(text.size()));
    hr = connection->GetDatabaseName(database);
    if (FAILED(hr) || !*database) *database = NewText(L"", 0);
  }
  if (!*profile || !*database) {
    if (*profile) (*profile)->Release();
    if (*database) (*database)->Release();
    *profile = nullptr;
    *database = nullptr;
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

KXDBAPI wchar_t* __stdcall PDX_SquishSyntax(KX_DBPainterContext* context, const wchar_t* text) {
  if (!text || !context || !context->pool) return nullptr;
  std::wstring out;
  out.reserve(wcslen(text));
  wchar_t quote = 0;  // the quote of the string the text is in, 0 outside strings
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    if (quote) {
      // A doubled quote inside a string closes and reopens it: the same result.
      if (c == quote) quote = 0;
      out += c;
    } else if (c == L' ' || c == L'\t') {
      // A run of blanks and tabs becomes one blank; line breaks stay, so that a "--"
      // comment still ends where it ended.
      if (out.empty() || out.back() != L' ') out += L' ';
    } else {
      if (c == L'\'' || c == L'"') quote = c;
      out += c;
    }
  }
  return KcPoolStrDup(context->pool, out.c_str(), context->subPool);
}
