// The directivity window's view of a set, without the window: a read, a
// new convention or a read again computes the figures once and tells the
// listeners; a failed read keeps what it held and tells nobody.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "view/DirectivityView.h"

namespace kelvaran {
namespace {

// Off axis falls with angle, more at high frequencies.
void WriteSet(const test::ScratchDir& dir, double onAxisLift = 0) {
  const std::vector<double> freqs = test::LogSpaced(20, 20000, 60);
  for (const char* plane : {"H", "V"}) {
    for (int a = -170; a <= 180; a += 10) {
      std::vector<double> spls;
      for (double f : freqs)
        spls.push_back(85.0 - std::abs(a) / 10.0 * (1.0 + std::log10(f / 20.0)) + (a == 0 ? onAxisLift : 0));
      dir.Write(std::string("Speaker _") + plane + " " + std::to_string(a) + ".txt",
                test::ExportText(test::PointsOf(freqs, spls)));
    }
  }
}

TEST(DirectivityView, EachChangeComputesOnceAndAFailedReadKeepsTheSet) {
  test::ScratchDir set;
  WriteSet(set);
  DirectivityView view;
  int told = 0;
  view.AddListener([&] { ++told; });

  const DirectivityView::Outcome opened = view.Open(test::Utf8Of(set.Path()), 2);
  ASSERT_FALSE(opened.ReadError) << *opened.ReadError;
  EXPECT_FALSE(opened.ComputeError);
  ASSERT_TRUE(view.HasSet());
  EXPECT_EQ(view.Computed(), 1);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(view.Folder(), test::Utf8Of(set.Path()));
  EXPECT_FALSE(view.Chart().Levels.empty());
  EXPECT_NE(view.SummaryText("speaker", '.').find("speaker"), std::string::npos);
  const double score = *view.Analysis().score.score;

  view.SetConvention(EarlyReflectionsConvention::Corrected);
  EXPECT_EQ(view.Analysis().convention, EarlyReflectionsConvention::Corrected);
  EXPECT_EQ(view.Computed(), 2);
  EXPECT_EQ(told, 2);

  // A folder that holds no set: the error, the set as it was, no notice.
  test::ScratchDir empty;
  const DirectivityView::Outcome failed = view.Open(test::Utf8Of(empty.Path()), 2);
  ASSERT_TRUE(failed.ReadError);
  EXPECT_TRUE(failed.ReadError->ends_with("."));
  EXPECT_EQ(view.Folder(), test::Utf8Of(set.Path()));
  EXPECT_TRUE(view.HasSet());
  EXPECT_EQ(view.Computed(), 2);
  EXPECT_EQ(told, 2);

  // The files changed on disk: a read again follows them, in the same convention.
  WriteSet(set, 3.0);
  EXPECT_FALSE(view.Reload(2).ReadError);
  EXPECT_EQ(view.Computed(), 3);
  EXPECT_EQ(told, 3);
  EXPECT_EQ(view.Analysis().convention, EarlyReflectionsConvention::Corrected);
  EXPECT_NE(*view.Analysis().score.score, score);
}

TEST(DirectivityView, WithoutASetNothingIsComputedOrTold) {
  DirectivityView view;
  int told = 0;
  view.AddListener([&] { ++told; });
  EXPECT_FALSE(view.Reload(1).ReadError);  // no folder yet: nothing to read
  EXPECT_FALSE(view.SetConvention(EarlyReflectionsConvention::Pooled).ComputeError);
  EXPECT_FALSE(view.HasSet());
  EXPECT_EQ(view.SummaryText("x", '.'), "");
  EXPECT_EQ(view.Computed(), 0);
  EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace kelvaran
