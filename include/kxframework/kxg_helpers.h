// Generator registration (for a generator module's DllRegisterServer and
// DllUnregisterServer), the stored-password scrambler and the exported-source extension
// finder.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kxruntime/rt_generator.h"

// The run-time's generator registry (one reference): loads "kxruntime.dll" by name (it
// stays loaded) and calls its CreateKXIGeneratorRegistry. KXG_FAIL (null out) when the
// library or the export is missing.
HRESULT LoadGeneratorRegistry(KXIGeneratorRegistry** registry);
// The registry's Register / Unregister result; a failure to get the registry unchanged.
HRESULT RegisterGenerator(const GUID& classId, uint32_t flags, KXIString* moduleName);
HRESULT UnregisterGenerator(const GUID& classId);
// A generator module's registration by class id: the registry's answer (`reserved` goes to
// the registry as the flags, 0), or KXG_FAIL when kxruntime.dll or its export is missing.
HRESULT RegisterGeneratorClass(const GUID& classId, uint32_t reserved, KXIString* moduleName);
HRESULT UnregisterGeneratorClass(const GUID& classId);

// The stored form of a password a generator keeps in its project lines, and back: the text
// encrypted for the current Windows user (kxcrypto) as upper-case hex digits, never the
// plain text; an empty password is stored empty. Any length, any character; the round trip
// gives the text exactly. A new string (one reference) in *result; KXG_FAIL with a null out
// for a null argument, for a stored form that is not one (damaged, of another user or
// machine), or when kxcrypto is missing.
HRESULT ScramblePassword(KXIString* password, KXIString** result);
HRESULT UnscramblePassword(KXIString* stored, KXIString** result);

// Turn the source's own text into its scrambled / plain form in place, then make a new
// string of the result (one reference for the caller). The scrambled text holds only
// characters 32 to 255, as the plain one must: a text holding any other character is
// refused (KXG_FAIL, the source untouched, null out), as is a null source or out.
HRESULT ScrambleText(KXIString* source, KXIString** result);
HRESULT UnscrambleText(KXIString* source, KXIString** result);

// The position of the first ".sr" followed by one letter and then white space or the end
// of the text, or null (also for a null text).
const wchar_t* FindSourceExtension(const wchar_t* text);
