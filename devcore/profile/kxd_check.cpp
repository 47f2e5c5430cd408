// Whether a library list still names extension libraries of earlier releases.
#include <windows.h>

#include <string>

#include "kxdevcore/kxdevcore.h"

// Searches the text, with A to Z lowered, for each file name made of a base, a release and an
// extension, and answers 1 at the first hit; null text or an exception gives 0.
KXDVAPI int UpdateCheckKxd(const wchar_t* text) {
  if (!text) return 0;
  try {
    std::wstring lower = text;
    for (wchar_t& c : lower)
      if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    static const wchar_t* const kBases[] = {L"kxsoapclient", L"kxejbclient", L"kxdom", L"kxwsclient"};
    static const wchar_t* const kReleases[] = {L"80", L"90", L"100", L"105", L"110", L"115", L"120", L"125", L"126"};
    static const wchar_t* const kExtensions[] = {L".kxd", L".kxx"};
    // "C:\Lib\KXDOM105.KXD;" is lowered first, then matches as "kxdom" + "105" + ".kxd".
    for (const wchar_t* base : kBases)
      for (const wchar_t* release : kReleases)
        for (const wchar_t* extension : kExtensions)
          if (lower.find(std::wstring(base) + release + extension) != std::wstring::npos) return 1;
    return 0;
  } catch (...) {
    return 0;
  }
}
