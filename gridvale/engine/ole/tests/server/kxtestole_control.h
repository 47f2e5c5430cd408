// KxTest.Control {6B1F3A10-2C4D-4E5F-9A01-0000000000C1}: the test server's ActiveX control.
#pragma once

#include <ole2.h>
#include <windows.h>

extern const CLSID kKxTestControlClass;

// The control's class object, registration and live count, for the server's entry points.
HRESULT kxTestControlClassObject(REFIID iid, void** out);
bool kxTestControlRegister(const wchar_t* serverPath);
void kxTestControlUnregister();
LONG kxTestControlsLive();
