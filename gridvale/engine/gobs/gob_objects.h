// Gob objects: one object per gob record of a band, made by the band object. An
// object owns nothing of its record. The classes here carry what the object tree
// needs (the record, the band's list links, the visit); each kind's describe,
// modify, syntax writing, geometry and drawing are added in its own class.
#pragma once

#include "gobs/gob_record.h"
#include "model/object.h"

class GVGob : public GVVisualObject {
 public:
  explicit GVGob(GVGobRecord* record) : record_(record) {}

  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  int WriteSyntax(GVWriteContext* context) override;
  // Drops the object's cached values (sizes, evaluated attributes).
  virtual void ResetCache() {}

  GVGobRecord* Record() const { return record_; }
  // The object's name as its record holds it (lower case once registered), or null.
  const wchar_t* Name() const { return record_ ? record_->name : nullptr; }

  // The band object's list.
  GVGob* next = nullptr;
  GVGob* previous = nullptr;

 private:
  GVGobRecord* record_;
};

#define GV_DECLARE_GOB(Class, visit)                                            \
  class Class : public GVGob {                                                  \
   public:                                                                      \
    explicit Class(GVGobRecord* record) : GVGob(record) {}                      \
    int Accept(IGVVisitor* visitor) override { return visitor->visit(this); }   \
  }

GV_DECLARE_GOB(GVBitmapGob, VisitBitmap);
GV_DECLARE_GOB(GVColumnGob, VisitColumn);
GV_DECLARE_GOB(GVComputeGob, VisitCompute);
GV_DECLARE_GOB(GVEllipseGob, VisitEllipse);
GV_DECLARE_GOB(GVLineGob, VisitLine);
GV_DECLARE_GOB(GVRectGob, VisitRect);
GV_DECLARE_GOB(GVRoundRectGob, VisitRoundRect);
GV_DECLARE_GOB(GVTextGob, VisitText);
GV_DECLARE_GOB(GVTableBlobGob, VisitTableBlob);
GV_DECLARE_GOB(GVGraphGob, VisitGraph);
GV_DECLARE_GOB(GVCrosstabGob, VisitCrosstab);
GV_DECLARE_GOB(GVReportGob, VisitReport);
GV_DECLARE_GOB(GVOleGob, VisitOle);
GV_DECLARE_GOB(GVButtonGob, VisitButton);
GV_DECLARE_GOB(GVGroupBoxGob, VisitGroupBox);
GV_DECLARE_GOB(GVInkPicGob, VisitInkPic);

#undef GV_DECLARE_GOB

// A new gob object of the record's kind (0 to 15), or null for another kind, a
// null record or exhausted memory.
GVGob* gvCreateGobObject(GVGobRecord* record);
