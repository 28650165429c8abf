// The real scanner sets against the curves the scanner's own software
// computed from them (pooled early reflections), and the same speaker as 72
// per-angle REW exports against its scanner pair. Skipped without the samples.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "batch/SpinInputs.h"
#include "files/FileBytes.h"
#include "measure/read/ScannerExport.h"
#include "measure/spin/SpinAnalysis.h"

namespace kelvaran {
namespace {

namespace fs = std::filesystem;

// The path comes from a macro that must be defined when this is compiled. The folder itself may be
// absent, in which case the tests skip.
const fs::path Samples = KELVARAN_SPIN_SAMPLES;

// The vendor's curve files share the scanner's layout, with names for angles;
// read them by column name.
std::map<std::string, std::vector<double>> VendorCurves(const fs::path& file) {
  const std::string bytes = ReadFileBytes(file.string());
  // Cuts out the second line, from just after the first line feed up to the second one.
  const auto nameLine = bytes.substr(bytes.find('\n') + 1, bytes.find('\n', bytes.find('\n') + 1) - bytes.find('\n') - 1);
  std::vector<std::string> names;
  for (std::size_t at = nameLine.find('"'); at != std::string::npos; at = nameLine.find('"', at + 1)) {
    const auto end = nameLine.find('"', at + 1);
    names.push_back(nameLine.substr(at + 1, end - at - 1));
    // Moves to the closing quote, so that the loop's own step, which searches from one further on,
    // lands on the next name's opening quote and not on this closing one.
    at = end;
  }
  // Relabel the names as angles so that the scanner reader takes the rows.
  std::string relabelled = "\"x\"\n";
  // Gives the names the labels 0, 10, 20 and so on, which only have to be angles the reader
  // accepts. Two tabs follow each because a curve takes two columns, frequency and level.
  for (std::size_t i = 0; i < names.size(); ++i) {
    relabelled += '"';
    relabelled += std::to_string(i * 10);
    relabelled += "\"\t\t";
  }
  relabelled += '\n';
  // Copies everything from the third line on unchanged, so the two lines written above replace the
  // title and the name line.
  relabelled.append(bytes, bytes.find('\n', bytes.find('\n') + 1) + 1);
  const auto curves = ReadScannerExport(relabelled);
  std::map<std::string, std::vector<double>> out;
  // Pairs by position: the reader must return the curves in column order, since the relabelling
  // dropped the names. If a name occurs twice, the later column wins.
  for (std::size_t i = 0; i < names.size(); ++i) out[names[i]] = curves[i].curve.Spl;
  return out;
}

// Turns a read error into an exception, so that a bad folder fails the test with its own message
// instead of being analysed.
SpinAnalysis Analysed(const fs::path& folder, EarlyReflectionsConvention convention) {
  SpinInput in = ReadSpinFolder(folder.string(), {});
  if (in.error) throw std::runtime_error(*in.error);
  return AnalyseSpin(std::move(in.curves), convention);
}

TEST(SpinSamples, PooledCurvesMatchTheScannerSoftware) {
  if (!fs::exists(Samples / "klippel")) GTEST_SKIP() << "no samples at " << Samples;
  for (const auto& entry : fs::directory_iterator(Samples / "klippel")) {
    const SpinAnalysis a = Analysed(entry.path(), EarlyReflectionsConvention::Pooled);
    auto want = VendorCurves(entry.path() / "CEA2034.txt");
    // std::map::merge keeps the entry already present, so a name found in more than one file keeps
    // its values from the first one read.
    want.merge(VendorCurves(entry.path() / "Early Reflections.txt"));
    want.merge(VendorCurves(entry.path() / "Estimated In-Room Response.txt"));
    // Their column names against pointers into `a`, which lives as long as this pass of the loop.
    // A name their files lack makes want.at below throw, which fails the test.
    const std::map<std::string, const SpinCurve*> ours = {
        {"Listening Window", &a.curves.listeningWindow},   {"Early Reflections", &a.curves.earlyReflections},
        {"Sound Power", &a.curves.soundPower},             {"Estimated In-Room Response", &a.curves.estimatedInRoom},
        {"Sound Power DI", &a.curves.soundPowerDi},        {"Early Reflections DI", &a.curves.earlyReflectionsDi},
        {"Floor Bounce", &a.curves.floorBounce},           {"Ceiling Bounce", &a.curves.ceilingBounce},
        {"Front Wall Bounce", &a.curves.frontWallBounce},  {"Side Wall Bounce", &a.curves.sideWallBounce},
        {"Rear Wall Bounce", &a.curves.rearWallBounce},    {"On Axis", &a.curves.onAxis}};
    for (const auto& [name, curve] : ours) {
      const auto& theirs = want.at(name);
      // Has to stop the test on a mismatch, because the loop below indexes both curves by their
      // position.
      ASSERT_EQ(curve->size(), theirs.size()) << entry.path() << " " << name;
      for (std::size_t i = 0; i < theirs.size(); ++i) {
        // Their DI columns carry a constant offset.
        const double offset = name.ends_with(" DI") ? want.at("DI offset")[i] : 0.0;
        // The offset is taken off their value point by point from the "DI offset" column. The
        // tolerance is absolute, 0.002 dB.
        EXPECT_NEAR((*curve)[i], theirs[i] - offset, 0.002) << entry.path() << " " << name << " at " << a.freqHz[i];
      }
    }
  }
}

// The pooled convention is compared with the scanner software above, so the two others are used
// here. Equality is exact throughout: both ways of reading must yield the same doubles, not merely
// close ones.
TEST(SpinSamples, PerAngleExportsGiveTheScannerPairsCurves) {
  const fs::path perAngle = Samples / "rew" / "Emotiva Airmotiv 6s";
  if (!fs::exists(perAngle)) GTEST_SKIP() << "no samples at " << Samples;
  for (auto convention : {EarlyReflectionsConvention::Standard, EarlyReflectionsConvention::Corrected}) {
    const SpinAnalysis a = Analysed(perAngle, convention);
    const SpinAnalysis b = Analysed(Samples / "klippel" / "Emotiva Airmotiv 6s", convention);
    // No warning means that no angle was missing, mirrored or interpolated, any of which could
    // hide or cause a difference.
    EXPECT_TRUE(a.warnings.empty());
    // 36 angles, -170 to 180 in steps of 10, in each of two planes.
    EXPECT_EQ(a.horizontalRead.size() + a.verticalRead.size(), 72u);
    EXPECT_EQ(a.freqHz, b.freqHz);
    const auto ours = NamedCurves(a.curves), theirs = NamedCurves(b.curves);
    // NamedCurves lists the curves in the same order for both analyses, so the index pairs them.
    for (std::size_t k = 0; k < ours.size(); ++k) EXPECT_EQ(*ours[k].curve, *theirs[k].curve) << ours[k].key;
    EXPECT_EQ(a.score.score, b.score.score);
  }
}

}  // namespace
}  // namespace kelvaran
