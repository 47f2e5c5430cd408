// Gob records in the binary object image: the chain of a band's gobs, the 88-byte
// common part of every record, the kind parts and the attribute blocks they hold.
#pragma once

#include <stdint.h>

#include "core/gob_record.h"
#include "core/image_format.h"

// The length of a kind's image block (differs from the record size for some kinds).
uint32_t gvGobImageBytes(int kind);

// Writes the chain that starts at `first` (following next), once; its reference.
// `bandRef` is the block of the band that holds the chain (0: the first record's
// band, which must have been written before).
uint32_t gvObjectImageWriteGob(GVImageWriter* writer, const GVGobRecord* first, uint32_t bandRef = 0);
// Reads the chain of band `band` (block `bandRef`) that starts at block `ref`: every
// record's band and previous links must name that band and the record before it.
// The chain's last record goes to `last`. Null for 0 or when the image is refused.
GVGobRecord* gvObjectImageReadGob(GVImageReader* reader, uint32_t ref, GVBandRecord* band, uint32_t bandRef,
                                  GVGobRecord** last);

// The twelve background values of a band (at `offset` of the band's block).
void gvObjectImageWriteBackground(GVImageWriter* writer, const GVImageBlock& block, uint32_t offset,
                                  const GVBackgroundBlock& background);
bool gvObjectImageReadBackground(GVImageReader* reader, const GVImageView& view, uint32_t offset,
                                 GVBackgroundBlock& background);
// The shared 60-byte font record, written once per record.
uint32_t gvFontImageWrite(GVImageWriter* writer, const GVFontRecord* font);
GVFontRecord* gvFontImageRead(GVImageReader* reader, uint32_t ref);
