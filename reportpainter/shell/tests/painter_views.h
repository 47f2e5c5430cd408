// The painter's views as the shell tests open them, and the pump that lets a view handle
// what it posted to itself.
#pragma once

#include <windows.h>

#include "kxcommon/kc_string.h"
#include "shell/painter.h"

namespace painter_tests {

// Opens the painter's view of id NAME docked at the bottom: the view, or null.
inline IVS_View* OpenView(gvd::CKXWS_GridvalePainter* painter, const wchar_t* name) {
  IKcString* id = nullptr;
  KcStringCreate(name, &id);
  IVS_View* view = nullptr;
  painter->views()->OpenView(id, VS_DOCK_BOTTOM, &view);
  id->Release();
  return view;
}

// Dispatches the messages queued for VIEW, five rounds, while it lives.
inline void Pump(HWND view) {
  MSG message;
  for (int round = 0; round < 5; ++round)
    while (IsWindow(view) && PeekMessageW(&message, view, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
}

}  // namespace painter_tests
