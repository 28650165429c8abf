/*
 * Lets the user pick a target curve and its alignment, and turns the fields into a TargetChoice.
 * The constructor builds one page of fields per kind of target, and SetChoice fills them from an
 * existing choice. On OK, accept() has Choice() write the fields as a target text and load it,
 * then keeps the result for Accepted(). A failure along the way is shown in ErrorBox and leaves
 * the dialog open. The combo boxes' positions carry the meaning throughout, so the item lists, the
 * page order and the two index enums must change together.
 */
#include "app/TargetDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

namespace {

// In the order of the items in kind_ and of the pages in pages_, since the combo's index is used
// directly as the page's.
enum KindIndex { KindNone, KindFlat, KindTilt, KindRoom, KindFile };
// In the order of the items in align_.
enum AlignIndex { AlignMean, AlignAt, AlignNone };

QSpinBox* HzSpin(QWidget* parent, const char* name, int value) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // setValue clamps to this range, so a stored 200000 would show as 100000.
  spin->setRange(1, 100000);
  spin->setValue(value);
  spin->setSuffix(" Hz");
  return spin;
}

QDoubleSpinBox* SlopeSpin(QWidget* parent, const char* name, double value) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(-24.0, 24.0);
  // Values are rounded to two decimals when set: -1.234 becomes -1.23, and that is what OK then
  // uses.
  spin->setDecimals(2);
  spin->setSingleStep(0.1);
  spin->setValue(value);
  spin->setSuffix(" dB/octave");
  return spin;
}

// Numbers as the built-in targets' text takes them: "-1", "0.5".
std::string Text(double v) { return QString::number(v, 'g', 8).toStdString(); }

}  // namespace

TargetDialog::TargetDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TargetDialog");
  setWindowTitle("Target");
  // A working default, which RunTargetDialog replaces with the main window's own box.
  ErrorBox = RealDesktop().ErrorBox;

  kind_ = new QComboBox(this);
  kind_->setObjectName("KindCombo");
  kind_->addItems({"None", "Flat", "Tilt", "Room curve", "House-curve file"});

  pages_ = new QStackedWidget(this);
  // None and Flat have no fields, but each needs a page of its own: a widget
  // added twice is moved, not repeated, and every later page would slip by one.
  auto* none = new QWidget(pages_);
  auto* flat = new QWidget(pages_);
  auto* tilt = new QWidget(pages_);
  tiltSlope_ = SlopeSpin(tilt, "TiltSlopeSpin", -1.0);
  tiltPivot_ = HzSpin(tilt, "TiltPivotSpin", 1000);
  auto* tiltForm = new QFormLayout(tilt);
  tiltForm->addRow("Slope", tiltSlope_);
  tiltForm->addRow("0 dB at", tiltPivot_);
  auto* room = new QWidget(pages_);
  // Default-constructed for its values, so the fields start from the room curve's own defaults.
  const RoomCurveShape shape;
  lfStart_ = HzSpin(room, "LfStartSpin", static_cast<int>(shape.lfStartHz));
  lfEnd_ = HzSpin(room, "LfEndSpin", static_cast<int>(shape.lfEndHz));
  lfSlope_ = SlopeSpin(room, "LfSlopeSpin", shape.lfSlopeDbPerOctave);
  hfStart_ = HzSpin(room, "HfStartSpin", static_cast<int>(shape.hfStartHz));
  hfSlope_ = SlopeSpin(room, "HfSlopeSpin", shape.hfSlopeDbPerOctave);
  auto* roomForm = new QFormLayout(room);
  roomForm->addRow("Low-frequency rise below", lfStart_);
  roomForm->addRow("held from", lfEnd_);
  roomForm->addRow("rising", lfSlope_);
  roomForm->addRow("High-frequency fall above", hfStart_);
  roomForm->addRow("falling", hfSlope_);
  auto* file = new QWidget(pages_);
  file_ = new QLineEdit(file);
  file_->setObjectName("FileEdit");
  auto* browse = new QPushButton("Browse...", file);
  browse->setObjectName("BrowseButton");
  connect(browse, &QPushButton::clicked, this, &TargetDialog::BrowseClick);
  interpolation_ = new QComboBox(file);
  interpolation_->setObjectName("InterpolationCombo");
  interpolation_->addItems({"Straight in log frequency", "Straight in frequency"});
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  auto* fileForm = new QFormLayout(file);
  fileForm->addRow("File", fileRow);
  fileForm->addRow("Between points", interpolation_);
  // This order gives the pages their indexes and must be that of KindIndex.
  for (QWidget* page : {none, flat, tilt, room, file}) pages_->addWidget(page);

  align_ = new QComboBox(this);
  align_->setObjectName("AlignCombo");
  align_->addItems({"Mean error 0 over", "Equal at", "None (the target's levels are dB SPL)"});
  alignLow_ = HzSpin(this, "AlignLowSpin", 100);
  alignHigh_ = HzSpin(this, "AlignHighSpin", 10000);
  alignAt_ = HzSpin(this, "AlignAtSpin", 1000);
  auto* alignRow = new QHBoxLayout;
  alignRow->addWidget(align_);
  alignRow->addWidget(alignLow_);
  alignRow->addWidget(alignHigh_);
  alignRow->addWidget(alignAt_);
  // Shows the fields that the chosen alignment uses: two for a band, one for a single frequency,
  // none for None.
  auto showAlign = [this](int i) {
    alignLow_->setVisible(i == AlignMean);
    alignHigh_->setVisible(i == AlignMean);
    alignAt_->setVisible(i == AlignAt);
  };
  connect(align_, &QComboBox::currentIndexChanged, this, showAlign);
  // The combo already stood at index 0 before the connection was made, and setting the same index
  // again emits nothing, so the first state is applied by hand. The same goes for showKind below.
  showAlign(AlignMean);
  // None aligns nothing: its whole row greyed, not the choice alone.
  auto showKind = [this](int i) {
    pages_->setCurrentIndex(i);
    // Enabling is separate from the visibility that showAlign sets, so switching the target to
    // None and back brings back the same alignment fields.
    for (QWidget* w : std::initializer_list<QWidget*>{align_, alignLow_, alignHigh_, alignAt_}) w->setEnabled(i != KindNone);
  };
  connect(kind_, &QComboBox::currentIndexChanged, this, showKind);
  showKind(KindNone);

  auto* note = new QLabel("The deviation is measured over the statistics window and shown below the report; "
                          "Copy and Save keep the report alone. The comparison window follows this choice.",
                          this);
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // accept() is virtual, so OK runs the override below, which may refuse to close.
  connect(buttons, &QDialogButtonBox::accepted, this, &TargetDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TargetDialog::reject);

  auto* form = new QFormLayout;
  form->addRow("Target", kind_);
  form->addRow(pages_);
  form->addRow("Alignment", alignRow);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addWidget(buttons);
}

// Changing the combos here also runs showKind and showAlign through their signals, so the right
// page and fields appear. The pages of the other kinds keep what they had.
void TargetDialog::SetChoice(const std::optional<TargetChoice>& choice) {
  if (!choice) {
    // The alignment fields are left at the constructor's or their last values.
    kind_->setCurrentIndex(KindNone);
    return;
  }
  const Target& t = choice->target;
  switch (t.kind) {
    case Target::Kind::Flat: kind_->setCurrentIndex(KindFlat); break;
    case Target::Kind::Tilt:
      kind_->setCurrentIndex(KindTilt);
      tiltSlope_->setValue(t.slopeDbPerOctave);
      // The cast drops any fraction, since the field holds whole Hz; 632.5 would show as 632.
      tiltPivot_->setValue(static_cast<int>(t.pivotHz));
      break;
    case Target::Kind::RoomCurve:
      kind_->setCurrentIndex(KindRoom);
      lfStart_->setValue(static_cast<int>(t.room.lfStartHz));
      lfEnd_->setValue(static_cast<int>(t.room.lfEndHz));
      lfSlope_->setValue(t.room.lfSlopeDbPerOctave);
      hfStart_->setValue(static_cast<int>(t.room.hfStartHz));
      hfSlope_->setValue(t.room.hfSlopeDbPerOctave);
      break;
    case Target::Kind::Table:
      kind_->setCurrentIndex(KindFile);
      // The target's name is taken as the file's path, which OK then reads again from disk.
      file_->setText(QFile::decodeName(t.name.c_str()));
      interpolation_->setCurrentIndex(t.interpolation == Interpolation::LinearFrequency ? 1 : 0);
      break;
  }
  const TargetAlignment& a = choice->alignment;
  align_->setCurrentIndex(a.kind == TargetAlignment::Kind::Mean ? AlignMean
                          : a.kind == TargetAlignment::Kind::At ? AlignAt
                                                                 : AlignNone);
  // Filled whatever the kind, so switching the alignment later shows these values in the fields
  // that were hidden.
  alignLow_->setValue(static_cast<int>(a.loHz));
  alignHigh_->setValue(static_cast<int>(a.hiHz));
  alignAt_->setValue(static_cast<int>(a.atHz));
}

// Writes the fields as a target text and lets LoadTarget turn it into the target. None returns
// before that, so its alignment is not looked at. Throws on an empty file name, on a reversed
// band, or when loading fails, so callers need a handler, as accept() has.
std::optional<TargetChoice> TargetDialog::Choice() const {
  // Through the same parser and reader as --target, so that the names agree.
  std::string text;
  Interpolation interpolation = Interpolation::LogFrequency;
  switch (kind_->currentIndex()) {
    case KindNone: return std::nullopt;
    case KindFlat: text = "flat"; break;
    // A slope of -1 at 1000 Hz gives "tilt:-1@1000". Eight significant digits hold the largest
    // frequency, 100000, without an exponent.
    case KindTilt: text = "tilt:" + Text(tiltSlope_->value()) + "@" + Text(tiltPivot_->value()); break;
    // The low shelf comes first, then the high one: 200, 20, 1, 1000 and -0.5 give
    // "room:200-20@1,1000@-0.5".
    case KindRoom:
      text = "room:" + Text(lfStart_->value()) + "-" + Text(lfEnd_->value()) + "@" + Text(lfSlope_->value()) + "," +
             Text(hfStart_->value()) + "@" + Text(hfSlope_->value());
      break;
    default:
      // Encoded as Qt encodes file names, the reverse of the decodeName in SetChoice. Trimming
      // makes a field of blanks count as empty.
      text = QFile::encodeName(file_->text().trimmed()).toStdString();
      if (text.empty()) throw TargetError("Choose a house-curve file, or another target");
      // Read for a file alone; the built-in curves pass the LogFrequency set above.
      if (interpolation_->currentIndex() == 1) interpolation = Interpolation::LinearFrequency;
      break;
  }
  TargetChoice choice;
  // Comes before the alignment is checked, so a file that cannot be read is reported ahead of a
  // reversed band.
  choice.target = LoadTarget(text, interpolation);
  switch (align_->currentIndex()) {
    case AlignMean:
      choice.alignment.kind = TargetAlignment::Kind::Mean;
      choice.alignment.loHz = alignLow_->value();
      choice.alignment.hiHz = alignHigh_->value();
      // Equal ends pass: a band from 100 to 100 is accepted.
      if (choice.alignment.loHz > choice.alignment.hiHz)
        throw TargetError("The alignment band's low frequency is above its high one");
      break;
    case AlignAt:
      choice.alignment.kind = TargetAlignment::Kind::At;
      choice.alignment.atHz = alignAt_->value();
      break;
    default: choice.alignment.kind = TargetAlignment::Kind::None; break;
  }
  return choice;
}

void TargetDialog::accept() {
  try {
    // When Choice() throws, the assignment does not happen and accepted_ keeps its earlier value.
    accepted_ = Choice();
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
    return;
  }
  // The base class closes the dialog and makes exec() return Accepted, so it must be reached after
  // accepted_ is set.
  QDialog::accept();
}

void TargetDialog::BrowseClick() {
  FileDialogRequest request;
  request.Title = "Select a House-Curve File";
  // Starts in the folder of the file already entered.
  request.Directory = QFileInfo(file_->text()).absolutePath();
  request.Filter = "House curves (*.txt *.frd *.csv);;All files (*)";
  // Without a FileDialog the result is the same as a cancel: the field stays as it is.
  const std::optional<QString> chosen = FileDialog ? FileDialog(this, request) : std::nullopt;
  if (chosen) file_->setText(*chosen);
}

}  // namespace kelvaran
