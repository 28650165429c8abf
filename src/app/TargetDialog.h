#pragma once
// View > Target...: the curve the measurement is judged against and how
// their levels are aligned, or None.

#include <QDialog>
#include <optional>

#include "app/MadForm.h"
#include "batch/TargetChoice.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace kelvaran {

class TargetDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TargetDialog(QWidget* parent = nullptr);

  // Seams: the real dialog and box by default.
  FileDialogSeam FileDialog;
  MessageSeam ErrorBox;

  // Starts the fields from the current choice (None: the defaults).
  void SetChoice(const std::optional<TargetChoice>& choice);
  // The choice the fields make: nothing for None. Throws an Error, with
  // a message for the user, when a house-curve file cannot be read.
  std::optional<TargetChoice> Choice() const;
  // OK: takes the fields when they make a choice; else says why and stays.
  void accept() override;
  const std::optional<TargetChoice>& Accepted() const { return accepted_; }

 private:
  void BrowseClick();

  QComboBox* kind_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QDoubleSpinBox* tiltSlope_ = nullptr;
  QSpinBox* tiltPivot_ = nullptr;
  QSpinBox* lfStart_ = nullptr;
  QSpinBox* lfEnd_ = nullptr;
  QDoubleSpinBox* lfSlope_ = nullptr;
  QSpinBox* hfStart_ = nullptr;
  QDoubleSpinBox* hfSlope_ = nullptr;
  QLineEdit* file_ = nullptr;
  QComboBox* interpolation_ = nullptr;
  QComboBox* align_ = nullptr;
  QSpinBox* alignLow_ = nullptr;
  QSpinBox* alignHigh_ = nullptr;
  QSpinBox* alignAt_ = nullptr;
  std::optional<TargetChoice> accepted_;
};

}  // namespace kelvaran
