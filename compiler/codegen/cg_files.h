// The files of a native build: opening with a Retry/Cancel error box, the formatted writer
// of generated text (wide text converted to the ANSI code page, characters it cannot hold
// escaped), raw and converted block reads and writes, file copies, extension replacement and
// unique temporary names. A Cancel in the box sets the process-wide cancelled mark: from then
// on every box answers Cancel at once and every write of the build fails.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

struct cm_context;

// Open styles of openFileWithRetry.
#define CG_OPEN_READ 0x0
#define CG_OPEN_CREATE 0x1002  // create, or empty an existing file, for reading and writing
#define CG_NO_FILE (-1)

// The answers of the error box.
#define CG_ANSWER_RETRY 4
#define CG_ANSWER_CANCEL 2

// The box texts of the compiler's string table.
#define CG_MSG_CAPTION 901
#define CG_MSG_DISK_FULL 902
#define CG_MSG_OPEN 903
#define CG_MSG_IO 904

// The cancelled mark: cleared at the start of every build.
void cmgen_resetCancelled(void);
int cmgen_isCancelled(void);
// A quiet host (no one to answer a box) has every error box answer Cancel without showing
// it, so a failing write ends the build instead of being retried for ever.
void cmgen_setQuietHost(int quiet);

// Shows the error box of message `id` (text formatted into it when given); 4 or 2.
int showGenerationError(uint32_t id, const wchar_t* text);
// A handle of the file, or CG_NO_FILE after the box was cancelled.
int32_t openFileWithRetry(const wchar_t* path, uint32_t style);
// Writes are buffered per handle: this writes out what waits (before the file is read,
// positioned or given times outside these helpers): 1, or 0 after the box was cancelled.
int cmgen_flushFile(int32_t handle);
// Closes a handle (writing out what waits) and sets it to CG_NO_FILE; CG_NO_FILE is ignored.
void closeGenerationFile(int32_t* handle);
// Formats the text (any length) and writes it converted: the bytes written, or -1.
int writeGenerationText(int32_t handle, const wchar_t* format, ...);
int vwriteGenerationText(int32_t handle, const wchar_t* format, va_list args);
// Writes `count` bytes, or with `convert` the count / 2 wide characters converted: the
// bytes written (1 for a count of 0), or -1.
int writeGenerationBytes(int32_t handle, const void* data, uint32_t count, int convert);
// Reads up to `count` bytes, or with `convert` up to count / 2 ANSI bytes into terminated
// wide text: the bytes read (0 at the end), or -1.
int readGenerationBytes(int32_t handle, void* buffer, uint32_t count, int convert);
// Copies a file in blocks: 1, or 0.
int copyGenerationFile(cm_context* context, const wchar_t* source, const wchar_t* destination);
// Puts `extension` after the path's last "." (or appends "." and it), within `capacity`.
void replaceExtension(wchar_t* path, size_t capacity, const wchar_t* extension);
// Replaces the six places from the path's first "#" with a base-36 time stamp and creates
// that file: the path, or null.
wchar_t* makeUniqueTempFile(cm_context* context, wchar_t* path);
// The text in the ANSI code page; when a character has no form there, every character at
// or above 128 becomes "\x" and four hexadecimal digits. The byte count.
size_t toMultibyteEscaped(const wchar_t* text, size_t length, std::string& out);
