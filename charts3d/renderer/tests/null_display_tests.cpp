// Under Wine's null display driver there is no Direct3D device: the library loads, the session
// comes back null with the reason, and every export refuses its handles without crashing.
#include <gtest/gtest.h>

#include "kxsupport/dib.h"
#include "renderer_api.h"

TEST(NullDisplay, NoSessionAndNoCrash) {
  RendererApi api;
  ASSERT_TRUE(api.load());
  unsigned before = _control87(0, 0);
  EXPECT_EQ(api.CreateSession(), nullptr);
  EXPECT_FALSE(api.lastError().empty());
  EXPECT_EQ(_control87(0, 0), before);
  kxsupport::Dib dib(64, 64);
  EXPECT_EQ(api.CreateColumnChart(nullptr, 1, -100, 100, 100, 40, 20, -50, 50, 1, -150, 150, 3, 4, 0), nullptr);
  EXPECT_EQ(api.ShowChart(nullptr, dib.dc(), 0, 0, 64, 64), E_INVALIDARG);
  int series = -1, item = -1;
  EXPECT_EQ(api.GetClickedObject(nullptr, 1, 1, 0, 0, 64, 64, &series, &item), 0);
  EXPECT_EQ(series, -1);
  EXPECT_EQ(api.DestroySession(nullptr), S_OK);
}
