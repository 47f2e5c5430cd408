// Growable wide-text buffers, into which the page and text writers append.
//
// A buffer is a 16-byte record owned by its user; all zero is an empty buffer. The
// text is kept zero-terminated whenever storage exists. Storage comes from the global
// allocation (KcNew), so a buffer filled in one module may be freed in another. A
// user may empty a buffer by setting `length` to 0; appends then write over the old
// text. A buffer is used by one thread at a time.
#pragma once

#include "kxcommon/kc_base.h"

typedef struct GVTextBuffer {
  wchar_t* text;     // the text, or null before the first append
  int32_t length;    // characters, the terminator not counted
  int32_t capacity;  // characters of storage, the terminator included
  int32_t reserved;  // 0
} GVTextBuffer;

// Results of the append functions.
#define KC_TEXTBUF_OK 0
#define KC_TEXTBUF_EINVAL (-1)  // null buffer, or a record whose fields do not fit together
#define KC_TEXTBUF_ENOMEM (-2)  // memory exhausted or the text would pass 2^31 characters

// Appends `length` characters of `text`, or up to its terminator when `length` is
// negative. A null text appends nothing (with a non-zero length: KC_TEXTBUF_EINVAL).
// The text may lie inside the buffer itself. On failure the buffer is left as it was.
KCAPI int KcTextBufAppend(GVTextBuffer* buffer, const wchar_t* text, int length);
KCAPI int KcTextBufAppendChar(GVTextBuffer* buffer, wchar_t unit);
// Appends the text of `source`, which may be the buffer itself.
KCAPI int KcTextBufAppendBuf(GVTextBuffer* buffer, const GVTextBuffer* source);
// Makes room for `capacity` characters besides the terminator, so that appending up to
// there moves the text no more; a buffer that has room already is left as it is.
KCAPI int KcTextBufReserve(GVTextBuffer* buffer, int32_t capacity);
// Empties the buffer and keeps its storage.
KCAPI void KcTextBufClear(GVTextBuffer* buffer);
// Frees the storage; the record becomes all zero. Null is ignored.
KCAPI void KcTextBufFree(GVTextBuffer* buffer);
