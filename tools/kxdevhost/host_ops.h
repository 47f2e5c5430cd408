// kxdevhost's operation groups on the development core's service objects: --props (a
// property list over the client of a frame window, driven as an owner drives it) and
// --undo (an undo manager with units of the host's), --images (the image services),
// --popup (message popups of a host window).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kxdevhost {

// Writes one line of output (kxdevhost's writer).
void HostLine(const std::wstring& text);

// Runs the operation at args[next] and its arguments; `next` moves past them. Ends the
// program with 2 for a bad operation.
void PropsOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);

// Releases the list and its frame.
void PropsShutdown();

// The --undo group, as PropsOperation.
void UndoOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void UndoShutdown();

// The --images group.
void ImagesOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void ImagesShutdown();

// The --popup group.
void PopupOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next);
void PopupShutdown();

}  // namespace kxdevhost
