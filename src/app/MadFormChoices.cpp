// What the user chose to see beside the report: View > Target... and
// View > Smoothing. Neither changes the report, Copy or Save.

#include <QActionGroup>
#include <QMenu>

#include "app/CompareWindow.h"
#include "app/MadForm.h"
#include "app/PaintBox.h"
#include "app/LineListModel.h"
#include "app/TargetDialog.h"

namespace kelvaran {

namespace {

// The menu's smoothing choices, by the text --smooth takes; empty: none.
struct SmoothingItem {
  // It becomes the action's object name, and the caption is what the menu shows.
  const char* name;
  const char* caption;
  // Stored as the action's data and read back on a click. CheckSmoothingMenu builds the same
  // spelling from the current choice, so a text changed here must be changed there too, or its
  // item loses its check mark.
  const char* text;
};
constexpr SmoothingItem SmoothingItems[] = {
    {"MI_SmoothNone", "None (as Measured)", ""},   {"MI_Smooth1_1", "1/1 Octave", "1/1"},
    {"MI_Smooth1_2", "1/2 Octave", "1/2"},         {"MI_Smooth1_3", "1/3 Octave", "1/3"},
    {"MI_Smooth1_6", "1/6 Octave", "1/6"},         {"MI_Smooth1_12", "1/12 Octave", "1/12"},
    {"MI_Smooth1_24", "1/24 Octave", "1/24"},      {"MI_Smooth1_48", "1/48 Octave", "1/48"},
    {"MI_SmoothVar", "Variable", "var"},           {"MI_SmoothPsy", "Psychoacoustic", "psy"},
    {"MI_SmoothErb", "ERB", "erb"},
};
constexpr SmoothingItem DomainItems[] = {
    {"MI_SmoothPower", "Power Average", "power"},
    {"MI_SmoothAmplitude", "Amplitude Average", "amplitude"},
    {"MI_SmoothDb", "dB Average", "db"},
};

// The outer optional is empty on Cancel, and the inner one is empty when the user accepted None.
// The caller needs the difference: Cancel keeps the current target, None removes it.
std::optional<std::optional<TargetChoice>> RunTargetDialog(QWidget* owner, const std::optional<TargetChoice>& now,
                                                           const Desktop& desktop) {
  TargetDialog dialog(owner);
  dialog.FileDialog = desktop.FileDialog;
  dialog.ErrorBox = desktop.ErrorBox;
  dialog.SetChoice(now);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Accepted();
}

}  // namespace

void TF_MAD::MI_TargetClick() {
  const auto& now = view_.Target();
  // A ChooseTarget that is set takes the place of the dialog and answers in the same two-level
  // form.
  const auto chosen = ChooseTarget ? ChooseTarget(this, now) : RunTargetDialog(this, now, *this);
  if (chosen) SetTarget(*chosen);
}

void TF_MAD::SetTarget(std::optional<TargetChoice> target) { view_.SetTarget(std::move(target)); }

void TF_MAD::SetDisplaySmoothing(std::optional<SmoothingChoice> smoothing) { view_.SetSmoothing(smoothing); }

void TF_MAD::BuildSmoothingMenu(QMenu* view) {
  MH_Smoothing = view->addMenu("&Smoothing");
  MH_Smoothing->setObjectName("MH_Smoothing");
  auto* kinds = new QActionGroup(MH_Smoothing);
  auto* domains = new QActionGroup(MH_Smoothing);
  // Adds one checkable item to the given group. A QActionGroup is exclusive by default, so
  // checking a kind unchecks the other kinds and leaves the domains alone.
  auto add = [this](QActionGroup* group, const SmoothingItem& item) {
    QAction* action = MH_Smoothing->addAction(item.caption);
    action->setObjectName(item.name);
    action->setData(QString(item.text));
    action->setCheckable(true);
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this] {
      // The kind and the domain checked make the choice.
      std::optional<SmoothingChoice> choice;
      // Both groups are looked up by object name, so the names set further down must stay the same
      // as these.
      const QString kindText = MH_Smoothing->findChild<QActionGroup*>("SmoothingKinds")->checkedAction()->data().toString();
      const QString domainText =
          MH_Smoothing->findChild<QActionGroup*>("SmoothingDomains")->checkedAction()->data().toString();
      if (!kindText.isEmpty()) {
        choice = ParseSmoothing(kindText.toStdString());
        // Psychoacoustic keeps the domain that the parser gave it. Any other kind takes the
        // checked one: "var" with "db" checked gives Variable in the Db domain.
        if (choice && choice->kind != SmoothingKind::Psychoacoustic)
          choice->domain = ParseSmoothingDomain(domainText.toStdString()).value_or(SmoothingDomain::Power);
      }
      // With None checked the choice is still empty here, so a click on a domain alone turns no
      // smoothing on.
      SetDisplaySmoothing(choice);
    });
  };
  kinds->setObjectName("SmoothingKinds");
  domains->setObjectName("SmoothingDomains");
  for (const SmoothingItem& item : SmoothingItems) {
    add(kinds, item);
    // The item with the empty text is None, which a line sets apart from the real kinds.
    if (item.text[0] == '\0') MH_Smoothing->addSeparator();
  }
  MH_Smoothing->addSeparator();
  for (const SmoothingItem& item : DomainItems) add(domains, item);
  CheckSmoothingMenu();
}

// Turns the view's smoothing back into item texts and checks the items that match. setChecked does
// not emit triggered, so this does not set the smoothing again.
void TF_MAD::CheckSmoothingMenu() {
  if (!MH_Smoothing) return;
  // Left empty without smoothing, which matches the text of the None item.
  std::string kind;
  std::string domain = "power";
  if (const auto& smoothing = view_.Smoothing()) {
    switch (smoothing->kind) {
      // A fraction of 6 gives "1/6", the text of the 1/6 Octave item.
      case SmoothingKind::Octave: kind = "1/" + std::to_string(smoothing->fraction); break;
      case SmoothingKind::Variable: kind = "var"; break;
      case SmoothingKind::Psychoacoustic: kind = "psy"; break;
      case SmoothingKind::Erb: kind = "erb"; break;
    }
    if (smoothing->domain == SmoothingDomain::Amplitude) domain = "amplitude";
    if (smoothing->domain == SmoothingDomain::Db) domain = "db";
  }
  for (QAction* action : MH_Smoothing->actions()) {
    const QString text = action->data().toString();
    // Separators are among the menu's actions too, and are passed over here.
    if (!action->isCheckable()) continue;
    const bool isDomain = action->actionGroup() && action->actionGroup()->objectName() == "SmoothingDomains";
    action->setChecked(text.toStdString() == (isDomain ? domain : kind));
  }
}

}  // namespace kelvaran
