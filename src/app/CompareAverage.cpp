// Average Selected: the selected rows' measurements as one curve, written as
// a REW text export by the same writer as kelvaran-report --average.

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTableView>

#include "Version.h"
#include "app/CompareTableModel.h"
#include "app/CompareWindow.h"
#include "measure/Analysis.h"
#include "files/FileSave.h"
#include "measure/render/ErrorText.h"
#include "platform/Errors.h"

namespace kelvaran {

// Asks for the method and level alignment, and returns nothing when the dialog is cancelled. The
// choices are read back by their index in the combo boxes, so the order of the addItem calls is
// part of the logic. low and high are the limits offered for the band alignment.
std::optional<AverageRequest> RunAverageDialog(QWidget* owner, int low, int high) {
  QDialog dialog(owner);
  dialog.setObjectName("AverageDialog");
  dialog.setWindowTitle("Average Selected");
  auto* method = new QComboBox(&dialog);
  method->setObjectName("MethodCombo");
  method->addItem("RMS (power): the usual spatial average");
  method->addItem("dB: the mean of the levels");
  method->addItem("Vector: complex mean, needs phase (one position, time-aligned)");
  auto* alignment = new QComboBox(&dialog);
  alignment->setObjectName("AlignmentCombo");
  alignment->addItem("None");
  alignment->addItem(QString("Same mean level over %1 \u2013 %2 Hz").arg(low).arg(high));
  alignment->addItem("Same level at");
  auto* at = new QSpinBox(&dialog);
  at->setObjectName("AlignAtSpin");
  at->setRange(1, 100000);
  at->setValue(1000);
  at->setSuffix(" Hz");
  at->setEnabled(false);
  // Only the third entry, index 2, uses the frequency, so the spin box starts disabled and follows
  // the selection.
  QObject::connect(alignment, &QComboBox::currentIndexChanged, at, [at](int i) { at->setEnabled(i == 2); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* form = new QFormLayout(&dialog);
  form->addRow("Method", method);
  form->addRow("Level alignment", alignment);
  form->addRow("Frequency", at);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  AverageRequest request;
  // The array repeats the order of the method entries above: index 0 is Rms, 1 is Db, 2 is Vector.
  // An entry added or moved in one place must be changed in the other.
  request.method = std::array{AverageMethod::Rms, AverageMethod::Db, AverageMethod::Vector}[method->currentIndex()];
  // Index 0 matches neither test and leaves the request's default alignment. With limits of 200
  // and 10000, index 1 gives a Band from 200.0 to 10000.0.
  if (alignment->currentIndex() == 1) request.alignment = {LevelAlignment::Kind::Band, double(low), double(high), 0};
  if (alignment->currentIndex() == 2) request.alignment = {LevelAlignment::Kind::At, 0, 0, double(at->value())};
  return request;
}

// Collects the curves, asks how to average them, computes the export text, and only then asks
// where to save it. A failed average therefore ends before a file is chosen.
void CompareWindow::AverageSelectedClick() {
  std::vector<int> rows = SelectedRows();
  std::sort(rows.begin(), rows.end());  // the order added, whatever the sorting
  std::vector<std::string> paths;
  std::vector<Curve> curves;
  char separator = '.';
  for (int r : rows) {
    const CompareRow& row = view_.Rows()[static_cast<std::size_t>(r)];
    const Analysis* a = row.File ? row.File->Measured() : nullptr;
    if (!a || a->Points().Size() < 1) continue;  // nothing read: nothing to average
    // The first usable row decides the decimal separator of the export. The test works because
    // curves is still empty at that point.
    if (curves.empty()) separator = row.File->Report.decimalSeparator;
    // Added before the order check so that the message can name this file. A failed check leaves
    // the method, so paths and curves stay the same length and match by index.
    paths.push_back(QFile::encodeName(QString::fromUtf8(row.Path.c_str())).toStdString());
    // Points out of order would send the interpolation out of the curve.
    if (a->PointsProblem) {
      ErrorBox(this, QString::fromLocal8Bit("Cannot average: " + paths.back() + ": " + *a->PointsProblem + "."));
      return;
    }
    curves.push_back(a->Points());
  }
  // Counts what was kept, not what was selected: three selected rows with two unread leave one
  // curve and end here.
  if (curves.size() < 2) {
    ErrorBox(this, "Select two or more measurements that were read, then choose Average Selected again.");
    return;
  }
  std::optional<AverageRequest> request = AverageDialog(this, view_.Low(), view_.High());
  if (!request) return;
  request->madeBy = std::string("Kelvaran ") + Version;
  std::string bytes;
  try {
    std::vector<std::string> notes;  // also in the file's header
    bytes = AverageExportText(*request, paths, curves, separator, notes);
  } catch (const AverageError&) {
    // The message is taken from the exception in flight, so this has to stay inside the catch.
    ErrorBox(this, QString::fromStdString(SentenceText("Cannot average: " + CurrentFault().Message)));
    return;
  }
  // AskTarget can fill this in while it asks about an existing file, and the write below must
  // receive the same object.
  ReplaceOptions replace;
  const std::optional<QString> chosen =
      AskTarget("Save the Average as a REW Text Export", "average.txt", "REW Measurement as Text (*.txt)",
                ReplaceWording{"Saving", "the average", true}, "the average", replace);
  if (!chosen) return;
  try {
    ReplaceFileContents(QFile::encodeName(*chosen).toStdString(), bytes, {}, replace);
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
    return;
  }
  // Reached only after the file was written. The callback is optional, and it gets an absolute
  // path, so it doesn't depend on the current folder.
  if (OpenMeasurement) OpenMeasurement(QFileInfo(*chosen).absoluteFilePath());
}

}  // namespace kelvaran
