/*
 * Checks that column names follow their columns through setting, removal and clearing, that slots
 * out of range read as empty, and that clearing a PlotManager's buffers drops its names too.
 */
#include "store/column_names.h"

#include <gtest/gtest.h>

#include "store/plot_manager.h"

TEST(ColumnNamesTest, SetFromRemoveAndClearKeepEachNameWithItsColumn) {
  ColumnNames names;
  EXPECT_FALSE(names.Any());
  names.SetFrom(0, {"time", "a", "b", "c"});
  names.Set(kColumnSlots, "beyond");  // ignored
  EXPECT_EQ(names.Name(2), "b");
  EXPECT_EQ(names.Name(-1), "");
  EXPECT_EQ(names.Name(kColumnSlots), "");

  names.Remove(1, 2);  // a and b cut: c moves down to slot 1
  EXPECT_EQ(names.Name(0), "time");
  EXPECT_EQ(names.Name(1), "c");
  EXPECT_EQ(names.Name(2), "");

  // The second name would land one past the last slot, so only the first is kept.
  names.SetFrom(kColumnSlots - 1, {"last", "dropped"});
  EXPECT_EQ(names.Name(kColumnSlots - 1), "last");
  names.Remove(kColumnSlots - 1, 5);
  EXPECT_EQ(names.Name(kColumnSlots - 1), "");
  EXPECT_TRUE(names.Any());
  names.Clear();
  EXPECT_FALSE(names.Any());
}

TEST(ColumnNamesTest, ClearBuffForgetsTheNames) {
  PlotManager plot;
  plot.names.SetFrom(0, {"x", "y"});
  plot.ClearBuff();
  EXPECT_FALSE(plot.names.Any());
}
