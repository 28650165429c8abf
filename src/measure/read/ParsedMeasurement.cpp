#include "measure/read/ParsedMeasurement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measure/numbers/NumberText.h"
#include "platform/Errors.h"

namespace kelvaran {

namespace {

// A converted field stored as a double; a value beyond the largest double
// is the overflow fault.
double StoreAsDouble(Extended value) {
  const double stored = static_cast<double>(value);
  if (!std::isfinite(stored)) throw ArithmeticFault(ArithmeticFault::Operation::Overflow);
  return stored;
}

[[noreturn]] void ThrowTooManyPoints() {
  throw CapacityError("The file holds more than " + std::to_string(MaxPoints) +
                      " measurement points, the most Kelvaran can analyse. Export the measurement "
                      "from REW with a log-spaced frequency step, such as 1/48 octave");
}

// The next tab-ended field, or nothing when the line has no more tabs or the
// field is empty.
bool NextField(std::string_view& line, std::string_view& field) {
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos || tab == 0) return false;
  field = line.substr(0, tab);
  line.remove_prefix(tab + 1);
  return true;
}

// The first line without a '*', or -1.
std::int32_t FirstDataLineOf(const TextList& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('*') == std::string::npos) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

void ParseDataLine(PointSlot& slot, Curve& points, std::string_view line, char decimalSeparator) {
  // Slot MaxPoints does not exist: a full measurement takes no more values,
  // though they are still converted (and may still overflow).
  const bool slotExists = points.Size() < MaxPoints;
  std::string_view field;
  if (!NextField(line, field)) return;
  if (auto v = TextToNumber(field, decimalSeparator)) {
    const double f = StoreAsDouble(*v);
    if (slotExists) slot.Freq = f;
  }
  if (!NextField(line, field)) return;
  if (auto v = TextToNumber(field, decimalSeparator)) {
    const double s = StoreAsDouble(*v);
    if (slotExists) slot.Spl = s;
  }
  if (auto v = TextToNumber(line, decimalSeparator)) {
    const double p = StoreAsDouble(*v);
    if (!slotExists) ThrowTooManyPoints();
    points.Freq.push_back(slot.Freq);
    points.Spl.push_back(slot.Spl);
    if (!points.Phase) points.Phase.emplace();
    points.Phase->push_back(p);
    slot = PointSlot{};  // the next slot starts from zero
  }
}

void ParseMeasurementInto(ParsedMeasurement& into, TextList displayed, TextList raw, char decimalSeparator) {
  into = ParsedMeasurement{};
  into.Lines = std::move(displayed);
  into.RawLines = std::move(raw);
  TextList& lines = into.Lines;
  if (lines.empty()) {
    into.Outcome = ParseOutcome::EmptyFile;
    return;
  }
  if (lines.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw CapacityError("The file has too many lines to show");
  }
  into.FirstDataLine = FirstDataLineOf(lines);
  if (into.FirstDataLine < 0) return;
  const std::size_t first = static_cast<std::size_t>(into.FirstDataLine);
  if (first > 0) lines[first - 1] = ColumnHeaderLine;
  for (std::size_t i = first; i < lines.size(); ++i) std::replace(lines[i].begin(), lines[i].end(), ' ', '\t');
  const std::size_t most = std::min<std::size_t>(lines.size() - first, MaxPoints);
  // Every point this reader takes has its phase: only a third field completes one.
  into.Points.Phase.emplace();
  for (auto* v : {&into.Points.Freq, &into.Points.Spl, &*into.Points.Phase}) v->reserve(most);
  PointSlot slot;
  for (std::size_t i = first; i < lines.size(); ++i) ParseDataLine(slot, into.Points, lines[i], decimalSeparator);
  if (into.Points.Size() >= 10) into.Outcome = ParseOutcome::Points;
}

}  // namespace kelvaran
