// The root of the report's object tree. The objects sit on the records of the
// instance's pool and own none of them; they answer describe and modify
// requests, write their own syntax and accept visitors.
#pragma once

#include <stdint.h>

struct GVDescribeContext;
struct GVModifyContext;
struct GVWriteContext;

class GVGridvale;
class GVGroup;
class GVBackgroundBand;
class GVDetailBand;
class GVFooterBand;
class GVForegroundBand;
class GVHeaderBand;
class GVSummaryBand;
class GVBitmapGob;
class GVButtonGob;
class GVColumnGob;
class GVComputeGob;
class GVCrosstabGob;
class GVEllipseGob;
class GVGraphGob;
class GVGroupBoxGob;
class GVInkPicGob;
class GVLineGob;
class GVOleGob;
class GVRectGob;
class GVReportGob;
class GVRoundRectGob;
class GVTableBlobGob;
class GVTextGob;
class GVVisualObject;

// Painting and layout walk the tree with a visitor; every visual class calls
// exactly one of these with itself and returns the visitor's answer.
class IGVVisitor {
 public:
  virtual int VisitGridvale(GVGridvale* report) = 0;            // 0
  virtual int VisitGroup(GVGroup* group) = 0;                   // 1
  virtual int VisitBackgroundBand(GVBackgroundBand* band) = 0;  // 2
  virtual int VisitDetailBand(GVDetailBand* band) = 0;          // 3
  virtual int VisitFooterBand(GVFooterBand* band) = 0;          // 4
  virtual int VisitForegroundBand(GVForegroundBand* band) = 0;  // 5
  virtual int VisitHeaderBand(GVHeaderBand* band) = 0;          // 6
  virtual int VisitSummaryBand(GVSummaryBand* band) = 0;        // 7
  virtual int VisitBitmap(GVBitmapGob* gob) = 0;                // 8
  virtual int VisitButton(GVButtonGob* gob) = 0;                // 9
  virtual int VisitColumn(GVColumnGob* gob) = 0;                // 10
  virtual int VisitCompute(GVComputeGob* gob) = 0;              // 11
  virtual int VisitCrosstab(GVCrosstabGob* gob) = 0;            // 12
  virtual int VisitEllipse(GVEllipseGob* gob) = 0;              // 13
  virtual int VisitGraph(GVGraphGob* gob) = 0;                  // 14
  virtual int VisitGroupBox(GVGroupBoxGob* gob) = 0;            // 15
  virtual int VisitInkPic(GVInkPicGob* gob) = 0;                // 16
  virtual int VisitLine(GVLineGob* gob) = 0;                    // 17
  virtual int VisitOle(GVOleGob* gob) = 0;                      // 18
  virtual int VisitRect(GVRectGob* gob) = 0;                    // 19
  virtual int VisitReport(GVReportGob* gob) = 0;                // 20
  virtual int VisitRoundRect(GVRoundRectGob* gob) = 0;          // 21
  virtual int VisitTableBlob(GVTableBlobGob* gob) = 0;          // 22
  virtual int VisitText(GVTextGob* gob) = 0;                    // 23
  virtual int VisitNode(GVVisualObject* node) = 0;              // 24: generic node

 protected:
  ~IGVVisitor() = default;
};

class GVObject {
 public:
  GVObject();
  GVObject(const GVObject&) = delete;
  GVObject& operator=(const GVObject&) = delete;
  virtual ~GVObject();

  // Answers a describe request for `attribute` into the context.
  virtual int Describe(GVDescribeContext* context, const wchar_t* attribute) = 0;
  // Applies a modify request; the object takes the "=" itself.
  virtual int Modify(GVModifyContext* context, const wchar_t* attribute) = 0;
  // Writes the object's source syntax; 0 when done.
  virtual int WriteSyntax(GVWriteContext* context) = 0;

  // The number of report objects alive in the process: a leak check for tests.
  static int32_t LiveCount();
};

class GVVisualObject : public GVObject {
 public:
  virtual int Accept(IGVVisitor* visitor) = 0;
};
