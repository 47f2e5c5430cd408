// Text encodings of exported and imported library text: UTF-8, the HEXASCII form, the
// process code page, and the export header that begins an exported entry.
//
// HEXASCII: printable ASCII (0x20-0x7E) other than "\" stands for itself; "\" and every
// other UTF-16 unit (CR, LF and tab included) is written "\x" and four lower-case
// hexadecimal digits. Decoding reads "\x" and four hexadecimal digits of either case; any
// other "\" stands for itself.
//
// Every converting function returns a new NUL-terminated block of the pool (free it with
// KcPoolFree) and its length without the terminator in *outLength (characters or bytes as
// the result is); null when the pool is null, an argument is bad or memory runs out. A
// negative length means up to the text's NUL.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_pool.h"

// Null too for text holding a lone surrogate, which UTF-8 cannot carry.
KCAPI char* KcWideToUtf8(KCPOOL pool, const wchar_t* text, int length, int* outLength);
KCAPI wchar_t* KcUtf8ToWide(KCPOOL pool, const char* text, int length, int* outLength);
KCAPI char* KcWideToHexAscii(KCPOOL pool, const wchar_t* text, int length, int* outLength);
KCAPI wchar_t* KcHexAsciiToWide(KCPOOL pool, const char* text, int length, int* outLength);
// To the process (ANSI) code page. A character the code page cannot hold exactly (no
// best-fit replacement is made) gives null and *unmappable = 1.
KCAPI char* KcPoolWideToMultiByte(KCPOOL pool, const wchar_t* text, int length, int* outLength, int* unmappable);
KCAPI wchar_t* KcPoolMultiByteToWide(KCPOOL pool, const char* text, int length, int* outLength);

// The export header of an entry into `buffer` (`capacity` characters with the NUL): line 1
// "$KXExportHeader$" and the entry name, line 2 "$KXExportComments$" and the comment, each
// ended by CR LF. The characters written (cut safely to the capacity), or -1 for a bad
// argument.
KCAPI int KcExportHeaderFormat(const KcLibEntryRecord* record, wchar_t* buffer, int capacity);

// The export text of a library object's source entry (such as "NAME.srw"): its export
// header, then the entry's text. A new block of the pool (KcPoolFree) with its
// characters in *length; null when the entry cannot be read whole or memory runs out.
KCAPI wchar_t* KcLibEntryExportText(KCLIB library, KCPOOL pool, const wchar_t* entry, uint32_t* length);
