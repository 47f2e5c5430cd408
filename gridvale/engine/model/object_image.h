// The object image of a whole instance: the writers and readers of the instance
// record with its bands and groups, the container of a save and a load, and the
// hooks through which other subsystems store their records in it. The block format
// with its writer and reader is core/image_format.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/image_format.h"

struct GVInstance;
struct GVBandRecord;
struct GVGroupRecord;
struct GVHostHooks;

// --- the instance and its bands and groups ------------------------------------------------

// Writes the instance record and everything it holds; the reference (1 for the
// first record of a save), 0 for a null instance.
uint32_t gvObjectImageWriteInstance(GVImageWriter* writer, GVInstance* instance);
// Rebuilds an instance (made by gvNewInstance with the reader's hooks) from block
// `ref` with its report object; null when the image is refused.
GVInstance* gvObjectImageReadInstance(GVImageReader* reader, uint32_t ref);

uint32_t gvObjectImageWriteBand(GVImageWriter* writer, const GVBandRecord* band);
// Reads a band record into `into` (a group's own band record) or, with null, into a
// new record; null when refused.
GVBandRecord* gvObjectImageReadBand(GVImageReader* reader, uint32_t ref, GVBandRecord* into);
uint32_t gvObjectImageWriteGroup(GVImageWriter* writer, const GVGroupRecord* group);
GVGroupRecord* gvObjectImageReadGroup(GVImageReader* reader, uint32_t ref);

// --- the container -------------------------------------------------------------------------

// The whole image of an instance as one block of the instance's pool (freed with
// KcPoolFree), its length in `length`; null for a null instance or exhausted memory.
void* gvObjectImageSave(GVInstance* instance, uint32_t* length, int otherByteOrder = 0);
// A new instance with its report object from an image; null with the reason in
// `error` (up to `capacity` characters with the terminator) when the image is
// refused. The owner binds it (GVGridvale::Bind) before use, as after a compile.
GVInstance* gvObjectImageLoad(const void* bytes, size_t length, const GVHostHooks* hooks, wchar_t* error, int capacity);

// Hooks for the records of other subsystems that the image carries by reference:
// the web and export generator settings (instance offsets 284 to 316), the tree
// settings (324) and the 3-D viewport settings (328). Until a subsystem installs
// its writer and reader, its records are not stored and read back as absent.
struct GVImageRecordHooks {
  uint32_t (*write)(GVImageWriter* writer, const void* record);
  void* (*read)(GVImageReader* reader, uint32_t ref);
};
enum GVImageRecordSlot {
  GV_IMAGE_HTMLTABLE = 0,
  GV_IMAGE_HTMLGEN,
  GV_IMAGE_XHTMLGEN,
  GV_IMAGE_CSSGEN,
  GV_IMAGE_XMLGEN,
  GV_IMAGE_XSLTGEN,
  GV_IMAGE_JSGEN,
  GV_IMAGE_EXPORT_TEMPLATES,
  GV_IMAGE_IMPORT_TEMPLATES,
  GV_IMAGE_TREE,
  GV_IMAGE_VIEWPORT,
  GV_IMAGE_RECORD_SLOTS
};
void gvObjectImageSetRecordHooks(GVImageRecordSlot slot, const GVImageRecordHooks& hooks);
