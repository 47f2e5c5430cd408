// kxdevhost's script editor and the IDE frame's painters for the library painter's
// requests (editor_ops.cpp).
#pragma once

#include <stdint.h>

#include <string>

#include "kxsystem.h"

namespace kxdevhost {

// The script editor's notices are heard: "editor CODE KIND PAINTERCODE NAME|LIB" for a
// notice with a painter request (code 1060), "editor CODE" for another.
void InstallEditorListener();
// --editor-busy N: the script editor is busy (1) or idle (0).
void SetEditorBusy(int busy);
// --painter-window NAME LIB: a painter window of the IDE's client window that shows the
// entry NAME of the library LIB (it answers message 0x437 with them), as an open painter.
void OpenPainterWindow(const std::wstring& name, const std::wstring& library);
// A painter request of code 1006 (a Gridvale entry) opens the report painter on the entry
// as --painter entry does; the painter becomes the last one (--dump, --close, ...). Other
// codes are only reported.
void OpenRequestedPainter(uint32_t code, const SyPainterRequest* request);

}  // namespace kxdevhost
