// The report objects of the presentation styles: an instance's report object is made as
// its style's own class, and as the base report object for the other styles.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/instance.h"
#include "core/instance_api.h"
#include "model/gridvale.h"
#include "styles/report_styles.h"

namespace {

TEST(ReportStyles, ReportObjectFollowsThePresentationStyle) {
  const int32_t baseline = GVObject::LiveCount();
  GVInstance* instance = gvNewInstance(nullptr);
  ASSERT_NE(instance, nullptr);
  static const struct {
    int16_t style;
    const std::type_info& type;
  } cases[] = {{2, typeid(GVLabelGV)},  {4, typeid(GVCrosstabGV)}, {7, typeid(GVRichTextGV)},
               {0, typeid(GVGridvale)}, {1, typeid(GVGridvale)},   {9, typeid(GVGridvale)}};
  for (const auto& c : cases) {
    instance->presentationStyle = c.style;
    GVGridvale* report = nullptr;
    ASSERT_EQ(gvCreateGridvaleObject(instance, &report), 1);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(typeid(*report), c.type) << c.style;
    EXPECT_EQ(report->Instance(), instance);
    EXPECT_NE(report->Tree(), nullptr) << c.style;
    delete report;
  }
  gvDestroyInstance(instance);
  EXPECT_EQ(GVObject::LiveCount(), baseline) << "report objects leaked";
}

}  // namespace
