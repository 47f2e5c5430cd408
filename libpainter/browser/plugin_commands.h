// The commands that registered plug-in services add to browser items' context menus.
#pragma once

#include <string>

#include "provider_item.h"

// Appends one action per plug-in command for the type word ("Workspace", "Target",
// "Library", "KXObject") with command ids 20200 and up, a separator after each plug-in's
// last command, and sets the item's "PluginURL". E_NOINTERFACE when the host has no
// service registry (nothing added); E_FAIL when an action cannot be made.
HRESULT UB_BuildPluginMenu(CUB_ProviderItem* item, IKcObjectList* list, const wchar_t* type);
// Runs the plug-in command 20200 + n of the item through its "PluginURL": S_OK when the
// plug-in was called, S_FALSE when the item names no such command or its service is gone.
HRESULT UB_RunPluginCommand(IUnknown* item, UINT command);
// The item's URL keys as one text ("path=P&target=T&object=O", empty keys left out).
std::wstring UB_UrlAsText(IUnknown* item);
