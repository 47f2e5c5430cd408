// Growable wide-text buffers, into which the page and text writers append.
//
// A buffer is a 16-byte record owned by its user; all zero is an empty buffer. The
// text is kept zero-terminated whenever storage exists. Storage comes from the global
// allocation (KcNew), so a buffer filled in one module may be freed in another; it
// starts `front` characters before the text, room that KcTextBufReserveFront keeps for
// KcTextBufPrepend (0 for every other buffer), so storage is freed only through
// KcTextBufFree. A user may empty a buffer by setting `length` to 0; appends then
// write over the old text. A buffer is used by one thread at a time.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_pool.h"

typedef struct GVTextBuffer {
  wchar_t* text;     // the text, or null before the first append
  int32_t length;    // characters, the terminator not counted
  int32_t capacity;  // characters of storage, the terminator included
  int32_t front;     // characters of storage before the text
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
// Keeps room for `count` characters in front of the text, so that prepending up to
// that many moves the text no more; a buffer with that room already is left as it is.
KCAPI int KcTextBufReserveFront(GVTextBuffer* buffer, int32_t count);
// Puts `length` characters of `text` (up to its terminator when negative) in front of
// the buffer's text, into the room in front when it holds them, else moving the text.
// The text may not lie inside the buffer. On failure the buffer is left as it was.
KCAPI int KcTextBufPrepend(GVTextBuffer* buffer, const wchar_t* text, int length);
// Hands the text over as a block of the pool and sub-pool, which KcPoolFree frees; the
// buffer is left empty (all zero). With room for the pool's bookkeeping in front of the
// text the storage itself becomes the block, without a copy: such a block is aligned
// as its characters are. `capacity` (may be null) gets the characters of the block,
// the terminator included. Null for a null pool or buffer, a closed sub-pool and when
// memory is exhausted, the buffer then left as it was; an empty buffer gives an empty text.
KCAPI wchar_t* KcTextBufToPool(GVTextBuffer* buffer, KCPOOL pool, KCSUBPOOL sub, uint32_t* capacity);
// Empties the buffer and keeps its storage.
KCAPI void KcTextBufClear(GVTextBuffer* buffer);
// Frees the storage; the record becomes all zero. Null is ignored.
KCAPI void KcTextBufFree(GVTextBuffer* buffer);
