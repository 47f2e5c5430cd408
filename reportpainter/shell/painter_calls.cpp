// A host's view of the property-list notifications the layout editing made: the calls the
// painter's editable session recorded, read through an export.
#include <windows.h>

#include <cwchar>

#include "layout/editable_session.h"
#include "shell/painter.h"

// The recorded calls of the frame's painter (one a line, each ended by a line feed) into
// the buffer, cut to fit and terminated: their full length, -1 without a painter.
extern "C" int32_t __stdcall PGV_PainterCalls(HWND frame, wchar_t* buffer, int32_t size) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  IKcServiceSite* site = painter ? painter->site() : nullptr;
  IGV_EditableSession* session = nullptr;
  if (!site ||
      FAILED(
          site->QueryService(IID_IGV_EditableSession, IID_IGV_EditableSession, reinterpret_cast<void**>(&session))) ||
      !session)
    return -1;
  IKcString* calls = nullptr;
  const wchar_t* text = nullptr;
  if (SUCCEEDED(session->GetRecord(&calls)) && calls) calls->GetText(&text);
  const size_t length = text ? wcslen(text) : 0;
  if (buffer && size > 0) {
    const size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
    if (kept) wmemcpy(buffer, text, kept);
    buffer[kept] = L'\0';
  }
  if (calls) calls->Release();
  session->Release();
  return static_cast<int32_t>(length);
}
