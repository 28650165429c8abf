#pragma once
// The main window: a thin shell over the measurement session and its view.
// It forwards commands to them and presents what the view holds whenever
// the view says it changed.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/Desktop.h"
#include "app/PlotExportChoice.h"
#include "batch/WindowTarget.h"
#include "measure/compute/Smoothing.h"
#include "plot/PlotInput.h"
#include "session/Session.h"
#include "view/SessionView.h"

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

// The desktop it asks (Desktop's seams, public): the real dialogs and boxes
// by default, and the windows it opens ask through it.
class TF_MAD : public QMainWindow, public Desktop {
  Q_OBJECT
 public:
  explicit TF_MAD(QWidget* parent = nullptr);
  ~TF_MAD() override;

  static constexpr int MinimumFrameWidth = 382;
  static constexpr int MinimumFrameHeight = 500;

  MeasurementSession& Session() { return session_; }
  const SessionView& View() const { return view_; }
  QWidget* ClientArea() const { return client_; }
  // Sizes the window so that its client area (below the menu bar) is w x h.
  void SetClientSize(int w, int h);

  // Where Help > View Manual looks: ManualPath() but in tests.
  QString Manual = ManualPath();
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
  const std::optional<TargetChoice>& CurrentTarget() const { return view_.Target(); }
  // The target dialog: nothing when cancelled, else the choice (None is an
  // empty one). The real dialog by default.
  std::function<std::optional<std::optional<TargetChoice>>(QWidget* owner, const std::optional<TargetChoice>& now)>
      ChooseTarget;
  // View > Smoothing: how both plots draw the measured curves; none draws
  // them as measured. The statistics stay as they are.
  void SetDisplaySmoothing(std::optional<SmoothingChoice> smoothing);
  const std::optional<SmoothingChoice>& DisplaySmoothing() const { return view_.Smoothing(); }
  void PMI_SetLowFreqLimitClick();
  void PMI_SetHighFreqLimitClick();

  void ImportMeasurement(const QString& fileName);
  // Paints the plot as the window shows it; also serves image export.
  void PB_FRPaint(QPainter& painter, int width, int height);
  // What the plot shows: the measurement with its figures, or a white box.
  const PlotInput& CurrentPlot() const { return view_.Plot(); }

  // The manual beside the executable.
  static QString ManualPath();
  static QString ExecutableDir();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One export dropped opens as Open does; several go to the comparison, a
  // folder opens as a directivity set.
  void FilesDropped(const QStringList& files);
  void FirstShowInit();
  void ApplyMinimumSize();
  void CenterOnScreen();
  void BuildMenus();
  // Presents the view again after it changed: the lists, the title, the
  // plot, the smoothing menu and the windows that follow it.
  void ViewChanged(const ViewChange& change);
  // What a command left beyond the view: the error box, the list's scroll.
  void Present(const CommandResult& result);
  void BuildSmoothingMenu(QMenu* view);
  void CheckSmoothingMenu();
  void AddRecentFile(const QString& path);
  void FillRecentMenu();
  static void RememberOpenFolder(const QString& folder);
  // "FILE – Kelvaran" while a file is open, "Kelvaran" otherwise.
  void ShowFileInTitle();
  bool HasOpenFile() const;
  bool PlotHoverEvent(QEvent* event);

  MeasurementSession session_;
  SessionView view_{session_};
  FieldMetricsWindow* fieldMetrics_ = nullptr;  // made on first use
  CompareWindow* compare_ = nullptr;             // made on first use
  std::vector<QPointer<DirectivityWindow>> directivity_;  // one per set, gone when closed
  QString directivityDir_;                         // where the folder chooser starts
  QMenu* MH_OpenRecent = nullptr;
  QMenu* MH_Smoothing = nullptr;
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
