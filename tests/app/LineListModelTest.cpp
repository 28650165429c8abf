#include <QApplication>
#include <QTest>
#include <string>

#include "AppFixture.h"
#include "app/LineListModel.h"

namespace kelvaran::testing {
namespace {

TEST(LineListModel, ShowsLongLinesCutWithAnEllipsis) {
  const std::size_t cut = LineListModel::MaxShownChars;
  const std::string atCut(cut, 'x');
  const std::string highBytes = std::string(cut - 1, 'y') + "\xB0" + "tail";
  const TextList lines{"short\tline", atCut, atCut + "z", highBytes, std::string(5 << 20, '7')};
  LineListModel model(lines);
  const auto shown = [&model](int row) { return model.index(row, 0).data(Qt::DisplayRole).toString(); };
  EXPECT_EQ(shown(0), "short\tline");
  EXPECT_EQ(shown(1), QString(cut, 'x'));
  EXPECT_EQ(shown(2), QString(cut, 'x') + QChar(0x2026));
  EXPECT_EQ(shown(3), QString(cut - 1, 'y') + QChar(0xB0) + QChar(0x2026));
  EXPECT_EQ(shown(4), QString(cut, '7') + QChar(0x2026));
  EXPECT_EQ(lines[4].size(), std::size_t{5} << 20);  // the list itself keeps every byte
}

// The lists measure only the likely widest lines; the ranking must count
// tab stops and characters, not bytes.
TEST(LineListModel, RanksTheWidestLinesByTabStopsAndCharacters) {
  std::string deltas;
  for (int k = 0; k < 20; ++k) deltas += "\xE2\x88\x86";  // 20 characters in 60 bytes
  const TextList lines{
      std::string(30, 'a'),  // 30 columns
      "a\tb\tc",  // 25 + 1
      "a\tb\tc\td",  // 37.5 + 1
      deltas,  // 20
      std::string(2 * LineListModel::MaxShownChars, 'z'),  // shown cut: 1000
  };
  const LineListModel model(lines);
  EXPECT_EQ(model.WidestRows(10, 12.5), (std::vector<int>{4, 2, 0, 1, 3}));
  EXPECT_EQ(model.WidestRows(2, 12.5), (std::vector<int>{4, 2}));
  EXPECT_TRUE(model.WidestRows(0, 12.5).empty());
}

TEST_F(WindowTest, AFileOfOneHugeLineOpensAndAnswersClicks) {
  // Twenty megabytes of fields on one line: no point, so no statistics, but
  // the line is listed, drawn and selectable, and kept whole for Save.
  std::string line;
  while (line.size() < (20u << 20)) line += "20.5 74.5 -142.1 ";
  Open(WriteFile("one-line.txt", line));
  ASSERT_TRUE(errors.empty());
  EXPECT_EQ(State().LineCount, 1);
  ASSERT_EQ(State().RawLines, TextList{line});
  auto* list = List("LB_Measurement");
  const QString shown = list->model()->index(0, 0).data().toString();
  EXPECT_EQ(shown.size(), static_cast<qsizetype>(LineListModel::MaxShownChars) + 1);
  EXPECT_TRUE(shown.startsWith("20.5\t74.5\t-142.1\t"));
  list->viewport()->grab();  // paints the row
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
  QApplication::processEvents();
  EXPECT_EQ(list->SelectedLine(), 0);
}

}  // namespace
}  // namespace kelvaran::testing
