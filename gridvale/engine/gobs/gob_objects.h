// Gob objects: one object per gob record of a band, made by the band object. An
// object owns nothing of its record; it owns the attribute objects that answer
// for the blocks inside the record (tooltip, background, font, effects, pen,
// brush), held inside it so that a report of thousands of objects makes one
// allocation per object. Describe and modify answers come with their own kinds'
// work; every kind of a normal report writes its syntax.
#pragma once

#include <stddef.h>

#include <new>
#include <optional>

#include "gobs/gob_attrs.h"
#include "core/gob_record.h"
#include "core/object.h"

class GVGob : public GVVisualObject {
 public:
  // Makes the tooltip object over the record's tooltip block (none without a record).
  explicit GVGob(GVGobRecord* record);
  ~GVGob() override;

  // The room of a deleted object is kept for the next object of its size (see
  // gob_objects.cpp); null from the nothrow form when memory is exhausted.
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* object, size_t size) noexcept;
  static void operator delete(void* object, const std::nothrow_t&) noexcept;

  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  int WriteSyntax(GVWriteContext* context) override;
  // Drops the object's cached values (sizes, evaluated attributes).
  virtual void ResetCache() {}
  // The record's size in memory.
  virtual uint32_t RecordSize() const;
  // Points the font object at the record's current font record (kinds with a font).
  virtual void RelinkFont() {}

  GVGobRecord* Record() const { return record_; }
  // The object's name as its record holds it (lower case once registered), or null.
  const wchar_t* Name() const { return record_ ? record_->name : nullptr; }
  GVTooltip* Tooltip() const { return tooltip_; }

  // The band object's list.
  GVGob* next = nullptr;
  GVGob* previous = nullptr;

 protected:
  // The closing ")" and line end of every section.
  static void EndSection(GVWriteContext* context);

 private:
  GVGobRecord* record_;
  std::optional<GVTooltip> tooltipObject_;
  GVTooltip* tooltip_ = nullptr;
};

// The gobs of an embedded document (gobs/gob_embedded.h holds their records).
class GVOleGob : public GVGob {
 public:
  explicit GVOleGob(GVGobRecord* record) : GVGob(record) {}
  int Accept(IGVVisitor* visitor) override { return visitor->VisitOle(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVTableBlobGob : public GVGob {
 public:
  explicit GVTableBlobGob(GVGobRecord* record) : GVGob(record) {}
  int Accept(IGVVisitor* visitor) override { return visitor->VisitTableBlob(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVInkPicGob : public GVGob {
 public:
  explicit GVInkPicGob(GVGobRecord* record) : GVGob(record) {}
  int Accept(IGVVisitor* visitor) override { return visitor->VisitInkPic(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

// The crosstab definition: compiled, described and written, never drawn.
class GVCrosstabGob : public GVGob {
 public:
  explicit GVCrosstabGob(GVGobRecord* record) : GVGob(record) {}
  int Accept(IGVVisitor* visitor) override { return visitor->VisitCrosstab(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVBitmapGob : public GVGob {
 public:
  explicit GVBitmapGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitBitmap(this); }
  int WriteSyntax(GVWriteContext* context) override;

 private:
  std::optional<GVEffects> effectsObject_;
  GVEffects* effects_ = nullptr;
};

// The kinds with a font, a background and effects: column, compute, text, group box.
class GVFontGob : public GVGob {
 public:
  GVFontGob(GVGobRecord* record, GVFontRecord** font, GVGobBackground* background, GVEffectsBlock* effects);
  void RelinkFont() override;

 protected:
  // The font, tooltip, effects and background attributes, in that order.
  void WriteAttributeObjects(GVWriteContext* context);
  std::optional<GVBackground> backgroundObject_;
  std::optional<GVFont> fontObject_;
  std::optional<GVEffects> effectsObject_;
  GVBackground* background_ = nullptr;
  GVFont* font_ = nullptr;
  GVEffects* effects_ = nullptr;
  GVFontRecord** fontSlot_ = nullptr;
};

class GVColumnGob : public GVFontGob {
 public:
  explicit GVColumnGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitColumn(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVComputeGob : public GVFontGob {
 public:
  explicit GVComputeGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitCompute(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVTextGob : public GVFontGob {
 public:
  explicit GVTextGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitText(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVButtonGob : public GVFontGob {
 public:
  explicit GVButtonGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitButton(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVGroupBoxGob : public GVFontGob {
 public:
  explicit GVGroupBoxGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitGroupBox(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

// The drawn shapes: a background and a pen, and a brush for the closed ones.
class GVShapeGob : public GVGob {
 public:
  GVShapeGob(GVGobRecord* record, GVGobBackground* background, GVPenBlock* pen, GVBrushBlock* brush);

 protected:
  // The opening of a closed shape's section and its attribute objects.
  void WriteClosedShapeHead(GVWriteContext* context, const wchar_t* opening);

  std::optional<GVBackground> backgroundObject_;
  std::optional<GVBrush> brushObject_;
  std::optional<GVPen> penObject_;
  GVBackground* background_ = nullptr;
  GVBrush* brush_ = nullptr;
  GVPen* pen_ = nullptr;
};

class GVEllipseGob : public GVShapeGob {
 public:
  explicit GVEllipseGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitEllipse(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVLineGob : public GVShapeGob {
 public:
  explicit GVLineGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitLine(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVRectGob : public GVShapeGob {
 public:
  explicit GVRectGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitRect(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

class GVRoundRectGob : public GVShapeGob {
 public:
  explicit GVRoundRectGob(GVGobRecord* record);
  int Accept(IGVVisitor* visitor) override { return visitor->VisitRoundRect(this); }
  int WriteSyntax(GVWriteContext* context) override;
};

// A new gob object of the record's kind (0 to 15), or null for another kind, a
// null record or exhausted memory.
GVGob* gvCreateGobObject(GVGobRecord* record);
// The background object of a band (prefix kind 0) or of a group's header or
// trailer band (kinds 2 and 3) over the band record's block; null without a record.
GVBackground* gvCreateBandBackground(GVBandRecord* band, int prefix);
// 1 when the button is enabled for the current row.
int gvButtonIsEnabled(GVInstance* instance, GVGob* button);
