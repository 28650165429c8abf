#include "session/Session.h"

#include <cmath>
#include <limits>
#include <new>

#include "measure/read/DecimalSeparator.h"
#include "platform/Errors.h"
#include "files/FileBytes.h"
#include "files/FileSave.h"
#include "files/SaveQuestion.h"
#include "measure/read/Import.h"
#include "measure/read/ImportDiagnosis.h"
#include "measure/read/LenientReader.h"
#include "measure/render/ReportOutput.h"
#include "measure/compute/Stats.h"
#include "measure/read/TextEncoding.h"
#include "measure/read/TextLines.h"
#include "platform/FileIo.h"

namespace kelvaran {

namespace {

// Runs a step that may raise an error and turns the error into a message.
template <typename Step>
CommandResult Guarded(Step&& step) {
  CommandResult result;
  try {
    result.Repaint = step();
  } catch (const Error& e) {
    result.Error = e.what();
  } catch (const std::bad_alloc&) {
    result.Error = "Out of memory";
  }
  return result;
}

std::string FolderOf(const std::string& path) {
  const auto cut = path.find_last_of(platform::FolderSeparators);
  if (cut == std::string::npos) return ".";
  // A root keeps its separator: "/", and on Windows "C:\" or "C:".
#ifdef _WIN32
  const bool root = cut == 0 || path[cut] == ':' || path[cut - 1] == ':';
#else
  const bool root = cut == 0;
#endif
  return path.substr(0, root ? cut + 1 : cut);
}

// Where the text Save would write back from was cut short; for UTF-16,
// which the lenient reader converts first, in the converted text.
std::optional<TextCut> CutOf(std::string_view bytes, bool lenient) {
  const TextEncoding encoding = DetectEncoding(bytes);
  if (!lenient || (encoding != TextEncoding::Utf16LE && encoding != TextEncoding::Utf16BE)) {
    return FindTextCut(bytes);
  }
  const std::size_t mark = ByteOrderMarkLength(bytes, encoding);
  auto cut = FindTextCut(Utf16ToWindows1252(bytes.substr(mark), encoding == TextEncoding::Utf16BE).bytes);
  if (cut) {
    cut->Offset = mark + 2 * cut->Offset;
    cut->Size = bytes.size();
  }
  return cut;
}

std::string ChangedQuestion(const std::string& path, std::size_t sizeThen, const std::optional<std::string>& now) {
  std::string question = "\"" + path + "\" has changed since it was opened (" + std::to_string(sizeThen) +
                         " bytes then, " + (now ? std::to_string(now->size()) + " bytes now" : "unreadable now") +
                         "). Saving writes the report above the lines read at opening, and the file's new "
                         "content is lost. Replace it anyway?";
  return question;
}

}  // namespace

MeasurementSession::MeasurementSession() : m_(std::make_unique<Measurement>()) {}
MeasurementSession::~MeasurementSession() = default;

char MeasurementSession::Separator() const {
  return separatorOverride_ ? *separatorOverride_ : SystemDecimalSeparator();
}

void MeasurementSession::Start(const std::string& lastDir) {
  m_->LastDir = lastDir;
  m_->MeasurementFileName.clear();
  m_->DecimalSeparator = Separator();
  ClearMeasurement(*m_);
  opened_.reset();
  cut_.reset();
}

CommandResult MeasurementSession::Open(const std::string& path) {
  std::string bytes;
  try {
    // One read serves the import, the change check and the NUL check of Save.
    bytes = ReadFileBytes(path);
  } catch (const Error& e) {
    // As an import that fails to load its file: reset, nothing to look at.
    m_->MeasurementFileName = path;
    m_->LastDir = FolderOf(path);
    m_->DecimalSeparator = Separator();
    ClearMeasurement(*m_);
    hint_.reset();
    lenientNotes_.clear();
    opened_.reset();
    cut_.reset();
    return {true, e.what()};
  }
  return OpenBytes(path, std::move(bytes));
}

CommandResult MeasurementSession::OpenBytes(const std::string& path, std::string_view bytes) {
  m_->MeasurementFileName = path;
  m_->LastDir = FolderOf(path);
  m_->DecimalSeparator = Separator();
  hint_.reset();
  lenientNotes_.clear();
  NoteOpenedBytes(path, bytes);
  CommandResult result = Guarded([&] {
    TextList displayed, raw;
    try {
      RefuseTooManyLines(path, bytes);
      if (lenient_) {
        LenientText text = NormaliseForImport(bytes, m_->DecimalSeparator);
        lenientNotes_ = std::move(text.notes);
        displayed = std::move(text.displayed);
        raw = std::move(text.raw);
      } else {
        // The shown lines and the raw ones are the same lines, as when the file is read twice.
        displayed = FileTextLines(path, bytes);
        raw = displayed;
      }
    } catch (...) {
      ClearMeasurement(*m_);  // a file refused before its lines are loaded leaves nothing of the last one
      throw;
    }
    return ImportMeasurementLines(*m_, std::move(displayed), std::move(raw));
  });
  // Every outcome changes what the plot shows: new results, or white.
  result.Repaint = true;
  if (result.Error || m_->Status != StatusOk) Diagnose(bytes);
  return result;
}

void MeasurementSession::NoteOpenedBytes(const std::string& path, std::string_view bytes) {
  opened_ = FingerprintOf(path, bytes);
  cut_ = CutOf(bytes, lenient_);
}

void MeasurementSession::Diagnose(std::string_view bytes) {
  // The refusal of too many lines says it all, and splitting them would cost memory.
  if (CountTextLines(bytes) > MaxTextFileLines) return;
  try {
    if (auto hint = DiagnoseImport(bytes, m_->DecimalSeparator, lenientAdvice_)) hint_ = std::move(hint->sentence);
  } catch (const Error&) {
    // No hint: the error stands.
  } catch (const std::bad_alloc&) {
  }
}

HeaderMetadata MeasurementSession::Metadata() const { return ParseHeaderMetadata(m_->RawLines); }

std::vector<std::string> MeasurementSession::Warnings() const {
  std::vector<std::string> warnings = MetadataWarnings(Metadata());
  if (auto read = ReadWarning()) warnings.push_back(std::move(*read));
  return warnings;
}

std::optional<std::string> MeasurementSession::ReadWarning() const {
  if (!cut_) return std::nullopt;
  return TextCutWarning(*cut_);
}

CommandResult MeasurementSession::OpenLines(const std::string& path, TextList displayed, TextList raw) {
  m_->MeasurementFileName = path;
  hint_.reset();
  lenientNotes_.clear();
  opened_.reset();  // no file was read: nothing to compare with
  cut_.reset();
  m_->DecimalSeparator = Separator();
  CommandResult result =
      Guarded([&] { return ImportMeasurementLines(*m_, std::move(displayed), std::move(raw)); });
  result.Repaint = true;
  return result;
}

std::optional<WindowResults> MeasurementSession::Results() const {
  if (!HasResults()) return std::nullopt;
  return ResultsOf(*m_);
}

std::optional<int> MeasurementSession::LineToSelect(int lineAtPoint) const {
  if (!HasResults()) return std::nullopt;
  // A press below the last line picks the last line.
  return lineAtPoint > m_->LineCount - 1 ? m_->LineCount - 1 : lineAtPoint;
}

CommandResult MeasurementSession::Calculate() {
  return Guarded([&] { return CalculateStats(*m_); });
}

CommandResult MeasurementSession::SetLimitFromLine(int selectedLine, bool low) {
  Measurement& m = *m_;
  if (m.Status != StatusOk) return {};
  // The selected line's distance from the first data line, used as a point
  // index; lines past the last point stand for the last point.
  long long i = static_cast<long long>(selectedLine) - m.FirstDataLine;
  if (selectedLine < 0 || i < 0) return {};
  if (i > m.PointCount - 1) i = m.PointCount - 1;
  const double f = m.Freq[static_cast<std::size_t>(i)];
  if (!(f > 0)) return {};
  if (low) {
    // Below the high limit, so within the 32-bit range; otherwise 20 Hz.
    m.LowFreqLimit = m.HighFreqLimit > f ? static_cast<std::int32_t>(std::floor(f)) : 20;
  } else if (!(m.LowFreqLimit < f)) {
    m.HighFreqLimit = 20000;
  } else if (std::ceil(f) > std::numeric_limits<std::int32_t>::max()) {
    // A whole-Hz limit cannot hold it: the fault a wrapped conversion would hide.
    return {false, InvalidOperationMessage};
  } else {
    m.HighFreqLimit = static_cast<std::int32_t>(std::ceil(f));
  }
  return Calculate();
}

CommandResult MeasurementSession::SetLowLimitFromLine(int selectedLine) {
  return SetLimitFromLine(selectedLine, true);
}

CommandResult MeasurementSession::SetHighLimitFromLine(int selectedLine) {
  return SetLimitFromLine(selectedLine, false);
}

CommandResult MeasurementSession::SetLimits(std::int32_t low, std::int32_t high) {
  if (m_->Status != StatusOk) return {};
  m_->LowFreqLimit = low;
  m_->HighFreqLimit = high;
  return Calculate();
}

std::optional<std::string> MeasurementSession::ClipboardText() const {
  if (!HasResults()) return std::nullopt;
  return JoinCrLf(m_->StatsLines);
}

std::optional<std::string> MeasurementSession::SavedFileBytes() const {
  if (!HasResults()) return std::nullopt;
  return JoinCrLf(SavedFileLines(m_->StatsLines, m_->RawLines));
}

CommandResult MeasurementSession::Save(const std::string& path, const ConfirmFunction& confirmReplace) {
  return Guarded([&] {
    const auto bytes = SavedFileBytes();
    if (!bytes) return false;
    if (cut_) throw FileError(TextCutMessage(path, *cut_));
    const bool toOpened = opened_ && IsSameFile(*opened_, path);
    if (toOpened) {
      std::optional<std::string> now;
      try {
        now = ReadFileBytes(path);
      } catch (const FileError&) {
        // Gone or unreadable: a missing file is simply written; otherwise ask.
      }
      const bool missing = !now && !platform::PathExists(path);
      const bool changed = !missing && !(now && HoldsTheSameBytes(*opened_, *now));
      if (changed && !(confirmReplace && confirmReplace(ChangedQuestion(path, opened_->Size, now)))) return false;
    }
    ReplaceOptions options;
    if (auto question = QuestionBeforeReplacing(path)) {
      if (!(confirmReplace && confirmReplace(question->text))) return false;
      options = question->onYes;
    }
    ReplaceFileContents(path, *bytes, saveIo_, options);
    // The file now holds what was saved: saving again is no change by someone else.
    if (toOpened) opened_ = FingerprintOf(opened_->Path, *bytes);
    return false;
  });
}

}  // namespace kelvaran
