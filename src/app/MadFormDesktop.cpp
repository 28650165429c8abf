// The main window's desktop habits: dropped files, the recent files, the
// comparison window and the plot's hover tooltip.

#include <QDir>
#include <QFontMetrics>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QToolTip>
#include <algorithm>
#include <memory>

#include "app/CompareWindow.h"
#include "app/DirectivityWindow.h"
#include "app/MadForm.h"
#include "plot/MeasurementPlot.h"
#include "measure/numbers/NumberText.h"
#include "app/PaintBox.h"
#include "plot/PlotReadout.h"

namespace kelvaran {

namespace {

const char* const RecentKey = "RecentFiles";
const char* const OpenFolderKey = "OpenFolder";

// QSettings objects of the same names share their data within the process, so what one call's
// temporary object writes, the next call reads.
QSettings Settings() { return QSettings("Kelvaran", "Kelvaran"); }

}  // namespace

void TF_MAD::MI_CompareMeasurementsClick() {
  // What one compares first is most likely the file open here.
  QStringList first;
  // Once the comparison has rows the list stays empty, and the window is just brought to the
  // front.
  if ((!compare_ || compare_->RowCount() == 0) && HasOpenFile())
    first << QFile::decodeName(session_.FileName().c_str());
  OpenInComparison(first);
}

CompareWindow* TF_MAD::OpenInComparison(const QStringList& paths) {
  // Made once and then reused, so the seams, target and smoothing below are handed over at
  // creation alone; later calls add files to the same window.
  if (!compare_) {
    compare_ = new CompareWindow(this);
    // Assigns just the Desktop part of the window, which gives it this window's dialogs and boxes.
    static_cast<Desktop&>(*compare_) = ForwardedTo(*this);
    compare_->SetTarget(view_.TargetAsShown());
    compare_->SetSmoothing(view_.Smoothing());
    compare_->OpenMeasurement = [this](const QString& path) {
      ImportMeasurement(path);
      raise();
      activateWindow();
    };
  }
  compare_->AddFiles(paths);
  compare_->show();
  compare_->raise();
  compare_->activateWindow();
  return compare_;
}

void TF_MAD::MI_OpenDirectivitySetClick() {
  // Starts where the last set was picked, else in the session's last folder.
  const QString start = directivityDir_.isEmpty() ? QFile::decodeName(session_.LastDir().c_str()) : directivityDir_;
  const std::optional<QString> folder = FolderDialog(this, "Open Directivity Set (a Folder of Measurements)", start);
  if (!folder) return;
  // The parent is kept, so that after /data/sets/a the next dialog starts in /data/sets, beside
  // its sibling sets. This happens before the set opens, so it holds even if opening fails.
  directivityDir_ = QFileInfo(*folder).absolutePath();
  OpenDirectivitySet(*folder);
}

// Shows the set's window, making one if none is open for this folder. The path is made absolute
// and cleaned first, because open windows are found by comparing it as text: "/data/x/../a" and
// "/data/a" must come out the same. Returns null when the set fails to open.
DirectivityWindow* TF_MAD::OpenDirectivitySet(const QString& folder) {
  const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  // Windows delete themselves on close, which nulls their QPointer. Those entries must go before
  // the loop below calls Folder() on what is left.
  std::erase_if(directivity_, [](const QPointer<DirectivityWindow>& w) { return w.isNull(); });
  DirectivityWindow* window = nullptr;
  for (const auto& open : directivity_)
    if (open->Folder() == path) window = open;
  if (!window) {
    // Held by the unique_ptr until the set has opened, so the early return below destroys the
    // window.
    auto made = std::make_unique<DirectivityWindow>(this);
    made->setAttribute(Qt::WA_DeleteOnClose);
    // Must come before ErrorBox is replaced, since this assignment would overwrite it, and both
    // must come before OpenSet, which may need the box.
    static_cast<Desktop&>(*made) = ForwardedTo(*this);
    // A set that fails to open never shows its window: the box goes over this one.
    made->ErrorBox = [this](QWidget* owner, const QString& text) { ErrorBox(owner->isVisible() ? owner : this, text); };
    if (!made->OpenSet(path)) return nullptr;
    // From here Qt owns the window, through its parent and WA_DeleteOnClose; the list just watches
    // it.
    window = made.release();
    directivity_.push_back(window);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void TF_MAD::FilesDropped(const QStringList& files) {
  // A folder is a directivity set; files go where they always went.
  QStringList measurements;
  for (const QString& path : files) {
    if (QFileInfo(path).isDir()) OpenDirectivitySet(path);
    else measurements << path;
  }
  // One file opens in this window; two or more go to the comparison together.
  if (measurements.size() == 1) ImportMeasurement(measurements.front());
  else if (!measurements.isEmpty()) OpenInComparison(measurements);
}

QStringList TF_MAD::RecentFiles() {
  QStringList files = Settings().value(RecentKey).toStringList();
  files.removeAll(QString());
  // Cut on reading as well as on writing, so a longer stored list still gives a menu of the
  // allowed length.
  if (files.size() > MaxRecentFiles) files.resize(MaxRecentFiles);
  return files;
}

// Moves or adds the file to the front: with a, b, c stored, adding b gives b, a, c. The path is
// made absolute first, so that the same file given relatively is found as a duplicate.
void TF_MAD::AddRecentFile(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(full);
  files.prepend(full);
  if (files.size() > MaxRecentFiles) files.resize(MaxRecentFiles);
  Settings().setValue(RecentKey, files);
  FillRecentMenu();
}

QString TF_MAD::RememberedOpenFolder() {
  const QString folder = Settings().value(OpenFolderKey).toString();
  // A folder that has since gone counts as none remembered.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TF_MAD::RememberOpenFolder(const QString& folder) {
  if (!folder.isEmpty()) Settings().setValue(OpenFolderKey, folder);
}

// Gives one caption per path in the same order, which FillRecentMenu relies on to index them. A
// unique file name stands alone; names that occur twice or more get as much of their folder as
// tells them apart. For /a/x/m.txt and /b/x/m.txt, "x" is shared by both, so the captions show
// "a/x" and "b/x".
QStringList TF_MAD::RecentCaptions(const QStringList& paths) {
  QStringList captions;
  for (const QString& path : paths) {
    const QString name = QFileInfo(path).fileName();
    QStringList alike;  // the folders of the entries of the same name
    for (const QString& other : paths)
      if (QFileInfo(other).fileName() == name) alike << QFileInfo(other).absolutePath();
    if (alike.size() < 2) {
      captions << name;
      continue;
    }
    // The fewest last folder names that no other entry of this name shares.
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList parts = folder.split('/');
    // Stands when no shorter tail is unique, as for /x beside /a/x, where "x" ends both.
    QString shown = folder;
    for (qsizetype k = 1; k < parts.size(); ++k) {
      const QString tail = parts.mid(parts.size() - k).join('/');
      // The slash before the tail makes whole folder names match, so "x" is not found in "/ax".
      // The entry's own folder is in the list, so a count of 1 means nobody else shares the tail.
      const auto sharing = std::count_if(alike.begin(), alike.end(), [&](const QString& f) {
        return f == tail || f.endsWith('/' + tail);
      });
      if (sharing == 1) {
        shown = tail;
        break;
      }
    }
    captions << name + QString::fromUtf16(u" \u2014 ") + QDir::toNativeSeparators(shown);
  }
  return captions;
}

void TF_MAD::FillRecentMenu() {
  MH_OpenRecent->clear();
  const QStringList files = RecentFiles();
  const QStringList captions = RecentCaptions(files);
  int k = 0;
  for (const QString& file : files) {
    // &1 .. &8 as accelerators; a file's own ampersands shown as they are.
    QString name = captions[k];
    name.replace('&', "&&");
    // The name is put in last, so that a "%1" inside it is not taken for a placeholder.
    QAction* action = MH_OpenRecent->addAction(QString("&%1 %2").arg(k + 1).arg(name));
    // Object names count from 0 while the labels count from 1: the first item reads "1" and is
    // MI_Recent0. The increment belongs here, after the caption and label have used k.
    action->setObjectName(QString("MI_Recent%1").arg(k++));
    action->setToolTip(file);
    action->setStatusTip(file);
    // The path is captured by value, since the list it comes from ends with this call.
    connect(action, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  // QMenu shows no tooltips on its items unless told to, and the full path is in them.
  MH_OpenRecent->setToolTipsVisible(true);
  if (files.isEmpty()) {
    MH_OpenRecent->addAction("No recent files")->setEnabled(false);
    return;
  }
  MH_OpenRecent->addSeparator();
  QAction* clear = MH_OpenRecent->addAction("Clear List");
  clear->setObjectName("MI_ClearRecent");
  connect(clear, &QAction::triggered, this, [this] {
    Settings().remove(RecentKey);
    FillRecentMenu();
  });
}

void TF_MAD::OpenRecentFile(const QString& path) {
  if (!QFileInfo::exists(path)) {
    // Opening it would only clear what is open; it may come back (a drive
    // not mounted), so the user decides whether the entry goes.
    const QString question = "\"" + QDir::toNativeSeparators(path) +
                             "\" is not there any more. Remove it from Open Recent?";
    // With no question seam set, the entry stays.
    if (YesNoQuestion && YesNoQuestion(this, question)) {
      QStringList files = RecentFiles();
      files.removeAll(path);
      Settings().setValue(RecentKey, files);
      FillRecentMenu();
    }
    return;
  }
  ImportMeasurement(path);
}

// Builds the hover text from the plot as it is drawn: the pointer's own position, then the nearest
// measured point with the level of each curve that has it. Empty without results, which
// PlotHoverEvent takes as a reason to hide the tooltip.
QString TF_MAD::PlotToolTipAt(QPoint p) const {
  if (!session_.HasResults()) return {};
  const PlotInput& input = CurrentPlot();
  const char separator = session_.DecimalSeparator();
  const QFontMetrics metrics(PB_FR->font());  // as QtCanvas measures the plot font
  // Size and font height must be those used for painting, or the pixel would be read against other
  // axes than the ones on screen.
  const PlotReadout at =
      ReadPlotAt(input, PB_FR->width(), PB_FR->height(), p.x(), p.y(), metrics.ascent() + metrics.descent());
  const auto number = [separator](double v) { return QString::fromStdString(FormatReportNumber(v, separator)); };
  QStringList lines;
  if (at.Freq && at.Level) lines << QString("Pointer: %1 Hz, %2 dB").arg(number(*at.Freq), number(*at.Level));
  if (at.Nearest) {
    const std::size_t i = *at.Nearest;
    QStringList levels;
    for (const PlotCurve& curve : input.Curves) {
      // One index serves all curves, so a curve too short to have that point is left out.
      if (i < curve.Points.Spl.size())
        levels << QString("%1 %2 dB").arg(QString::fromStdString(curve.Name), number(curve.Points.Spl[i]));
    }
    lines << QString("Nearest point: %1 Hz").arg(number(input.Curves.front().Points.Freq[i]));
    lines << levels.join(", ");
  }
  return lines.join('\n');
}

// Handles the plot's tooltip requests and, while a tooltip is up, its mouse moves. Other events
// return false at once.
bool TF_MAD::PlotHoverEvent(QEvent* event) {
  QPoint pos;
  if (event->type() == QEvent::ToolTip) {
    pos = static_cast<QHelpEvent*>(event)->pos();
  } else if (event->type() == QEvent::MouseMove && QToolTip::isVisible()) {
    pos = static_cast<QMouseEvent*>(event)->position().toPoint();  // follows the pointer once shown
  } else {
    return false;
  }
  const QString text = PlotToolTipAt(pos);
  if (text.isEmpty()) QToolTip::hideText();
  else QToolTip::showText(PB_FR->mapToGlobal(pos), text, PB_FR);
  // A tooltip request counts as handled even when there was nothing to show; a mouse move is
  // passed on for others to see.
  return event->type() == QEvent::ToolTip;
}

}  // namespace kelvaran
