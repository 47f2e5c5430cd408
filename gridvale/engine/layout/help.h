// Opening the report's help: HTML Help for .chm, .htm and .html files, WinHelp for
// others.
#pragma once

struct GVInstance;

// Opens the instance's help file at `context` (null: the default context): 1 when HTML
// Help was called, WinHelp's result, or 0 without a help file or when HTML Help cannot
// be had.
int gvShowHelp(GVInstance* instance, const wchar_t* context);
