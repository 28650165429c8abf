#pragma once
// The main window: a thin shell over the measurement session. It forwards
// commands to the session and shows its lines, report and plot.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/FileDialogSeam.h"
#include "app/PlotExportChoice.h"
#include "batch/WindowTarget.h"
#include "measure/compute/Smoothing.h"
#include "plot/PlotInput.h"
#include "session/Session.h"

class QAction;
class QMenu;
class QMessageBox;
class QPainter;

namespace kelvaran {

class CompareWindow;
class DirectivityWindow;
class FieldMetricsWindow;
class LineListModel;
class PaintBox;
class PanelGroupBox;
class TextListBox;

inline const QColor FormColor(240, 240, 240);   // $F0F0F0
inline const QColor PanelColor(248, 248, 248);  // $F8F8F8

using MessageSeam = std::function<void(QWidget* owner, const QString& text)>;
// A Yes/No question; true on Yes.
using QuestionSeam = std::function<bool(QWidget* owner, const QString& text)>;

// The real question box: caption "Kelvaran", Yes and No, No the default.
bool AskYesNo(QWidget* owner, const QString& text);
// The error box: caption "Kelvaran", error icon, OK, and the hint, if any,
// below the message.
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* owner, const QString& text, const QString& hint = {});

class TF_MAD : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_MAD(QWidget* parent = nullptr);
  ~TF_MAD() override;

  static constexpr int MinimumFrameWidth = 382;
  static constexpr int MinimumFrameHeight = 500;

  MeasurementSession& Session() { return session_; }
  QWidget* ClientArea() const { return client_; }
  // Sizes the window so that its client area (below the menu bar) is w x h.
  void SetClientSize(int w, int h);

  // Seams: the real dialogs and boxes by default.
  FileDialogSeam FileDialog;
  MessageSeam ErrorBox;            // caption "Kelvaran", error icon, OK
  // The same box with a hint below its message.
  std::function<void(QWidget* owner, const QString& text, const QString& details)> ErrorBoxWithDetails;
  QuestionSeam YesNoQuestion = AskYesNo;
  // The desktop's HTML viewer; false when nothing took the file.
  std::function<bool(const QString& path)> OpenUrl;
  // Where Help > View Manual looks: ManualPath() but in tests.
  QString Manual = ManualPath();
  MessageSeam ManualNotFoundBox;   // caption "Manual Not Found", no icon, OK
  // A folder chooser; none when cancelled.
  std::function<std::optional<QString>(QWidget* owner, const QString& title, const QString& directory)> FolderDialog;
  std::function<void()> ShowAbout;
  std::function<void()> Quit;

  // Handlers, public so that tests and the menus reach the same code.
  void FormShow();
  void FormResize();
  // True when it set the selection (Status 0).
  bool LB_MeasurementMouseDown(QPoint clientPos);
  void LB_StatsClick();
  void MI_OpenClick();
  void MI_SaveClick();
  void MI_ExitClick();
  void MI_CopyClick();
  void MI_AboutClick();
  void MI_ViewManualClick();
  void MI_FieldMetricsClick();
  // File > Export Plot... and the plot's right-click menu.
  void MI_ExportPlotClick();
  void PMI_CopyPlotClick();
  FieldMetricsWindow* FieldMetrics() const { return fieldMetrics_; }
  // The comparison window; while it lists nothing, with the open file added.
  void MI_CompareMeasurementsClick();
  // The comparison window, made on first use, shown with these files added.
  CompareWindow* OpenInComparison(const QStringList& paths);
  CompareWindow* Comparison() const { return compare_; }
  void MI_OpenDirectivitySetClick();
  // A Directivity window showing the set in the folder (the one already
  // showing it is raised); null, after the error box, when it is no set.
  DirectivityWindow* OpenDirectivitySet(const QString& folder);
  // File > Open Recent: the last files opened, newest first, kept with QSettings.
  static constexpr int MaxRecentFiles = 8;
  static QStringList RecentFiles();
  // A file gone since offers to take its entry off the list, and the open
  // measurement stays.
  void OpenRecentFile(const QString& path);
  // The menu's captions: file names, and where two are alike, as much of
  // their folders as tells them apart.
  static QStringList RecentCaptions(const QStringList& paths);
  // The folder of the last file opened, kept across runs; empty when it is gone.
  static QString RememberedOpenFolder();
  // The plot's tooltip at a point of the plot box: what lies under it; empty
  // without a plot.
  QString PlotToolTipAt(QPoint plotPos) const;
  // View > Target...: the curve the measurement is compared with. The plot
  // draws it, the stats list shows the deviation below the report (never
  // copied or saved), and the comparison window follows it.
  void MI_TargetClick();
  void SetTarget(std::optional<TargetChoice> target);
  const std::optional<TargetChoice>& CurrentTarget() const { return target_; }
  // The target dialog: nothing when cancelled, else the choice (None is an
  // empty one). The real dialog by default.
  std::function<std::optional<std::optional<TargetChoice>>(QWidget* owner, const std::optional<TargetChoice>& now)>
      ChooseTarget;
  // View > Smoothing: how both plots draw the measured curves; none draws
  // them as measured. The statistics stay as they are.
  void SetDisplaySmoothing(std::optional<SmoothingChoice> smoothing);
  const std::optional<SmoothingChoice>& DisplaySmoothing() const { return smoothing_; }
  void PMI_SetLowFreqLimitClick();
  void PMI_SetHighFreqLimitClick();

  void ImportMeasurement(const QString& fileName);
  // Paints the plot as the window shows it; also serves image export.
  void PB_FRPaint(QPainter& painter, int width, int height);
  // What the plot shows: the measurement with its figures, or a white box.
  PlotInput CurrentPlot() const;

  // The manual beside the executable.
  static QString ManualPath();
  static QString ExecutableDir();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // One export dropped opens as Open does; several go to the comparison.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FirstShowInit();
  void ApplyMinimumSize();
  void CenterOnScreen();
  void BuildMenus();
  void RefreshLists();
  // Shows what a command left: the lists, the plot when asked, and its error.
  void Present(const CommandResult& result);

  // The stats list shows the session's lines, then display-only notes: why an
  // open gave no report, or what the header says about the figures. Copy and
  // Save take the session's lines alone.
  void ComposeStatsShown();
  // The target's figures and curve, again after a new measurement, window or
  // smoothing.
  void RefreshTarget();
  // The chosen target with View > Smoothing applied to the measurement first,
  // as kelvaran-report --smooth S --target T compares them.
  std::optional<TargetChoice> TargetAsShown() const;
  // The smoothed curve, again after a new measurement or smoothing.
  void RefreshSmoothing();
  void BuildSmoothingMenu(QMenu* view);
  void CheckSmoothingMenu();
  void AddRecentFile(const QString& path);
  void FillRecentMenu();
  static void RememberOpenFolder(const QString& folder);
  // "FILE – Kelvaran" while a file is open, "Kelvaran" otherwise.
  void ShowFileInTitle();
  bool HasOpenFile() const;
  // For the windows it opens: YesNoQuestion as it stands when they ask.
  QuestionSeam ForwardedQuestion();
  bool PlotHoverEvent(QEvent* event);

  MeasurementSession session_;
  TextList statsShown_;
  FieldMetricsWindow* fieldMetrics_ = nullptr;  // made on first use
  CompareWindow* compare_ = nullptr;             // made on first use
  std::vector<QPointer<DirectivityWindow>> directivity_;  // one per set, gone when closed
  QString directivityDir_;                         // where the folder chooser starts
  QMenu* MH_OpenRecent = nullptr;
  QMenu* MH_Smoothing = nullptr;
  std::optional<TargetChoice> target_;
  std::optional<WindowTargetView> targetView_;
  std::optional<SmoothingChoice> smoothing_;
  std::vector<double> smoothedLevels_;
  bool FirstShowDone = false;

  QWidget* client_ = nullptr;
  PanelGroupBox* GB_FR = nullptr;
  PaintBox* PB_FR = nullptr;
  PanelGroupBox* GB_Measurement = nullptr;
  PanelGroupBox* GB_Stats = nullptr;
  TextListBox* LB_Measurement = nullptr;
  TextListBox* LB_Stats = nullptr;
  LineListModel* measurementModel_ = nullptr;
  LineListModel* statsModel_ = nullptr;
  QMenu* PM_LBMeasurements = nullptr;

  void BuildPlotMenu();
  QMenu* PM_Plot = nullptr;
  // Export Plot's choices, kept for the next export in this run.
  PlotExportChoice exportChoice_;
};

// Starting the window's font and the registration of the Windows fonts that
// Debian ships outside fontconfig's path.
void RegisterBundledFonts();
QFont PixelFont(const QString& family, int pixelHeight, bool bold = false);

}  // namespace kelvaran
