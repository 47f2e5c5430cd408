// The modules the engine binds late, by name, and works on without.
//
// The report painter (gvdesign.dll): while it is loaded the engine runs inside the painter,
// where a 3-D graph whose renderer is missing is offered the DirectX setup once; in any other
// host nothing is offered. The engine only asks whether the module is loaded.
#pragma once

inline constexpr wchar_t kGvPainterModule[] = L"gvdesign.dll";
