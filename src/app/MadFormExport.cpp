// The plot out of the window: Export Plot (PNG or SVG) and Copy Plot, from
// the File menu and the plot's right-click menu.

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include "platform/Errors.h"
#include "measure/render/ErrorText.h"
#include "app/MadForm.h"
#include "app/PaintBox.h"
#include "app/ReplaceQuestion.h"
#include "plot/MeasurementPlot.h"
#include "plot/qt/PlotExport.h"

namespace kelvaran {

namespace {


}  // namespace

void TF_MAD::BuildPlotMenu() {
  PM_Plot = new QMenu(this);
  PM_Plot->setObjectName("PM_Plot");
  QAction* exportItem = PM_Plot->addAction("Export Plot...");
  exportItem->setObjectName("PMI_ExportPlot");
  connect(exportItem, &QAction::triggered, this, &TF_MAD::MI_ExportPlotClick);
  QAction* copyItem = PM_Plot->addAction("Copy Plot");
  copyItem->setObjectName("PMI_CopyPlot");
  connect(copyItem, &QAction::triggered, this, &TF_MAD::PMI_CopyPlotClick);
  PB_FR->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PB_FR, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
    // Nothing to export or copy without results, as Copy on the report.
    for (QAction* action : PM_Plot->actions()) action->setEnabled(session_.HasResults());
    PM_Plot->popup(PB_FR->mapToGlobal(pos));
  });
}

namespace {

// The exported plot: the window's, with the title line when asked.
PlotInput WithTitle(PlotInput input, const MeasurementSession& session, bool title) {
  if (title && session.HasResults())
    input.Title = PlotTitleText(PlotTitleFor(session.FileName(), session.LowLimit(), session.HighLimit()));
  return input;
}

}  // namespace

void TF_MAD::MI_ExportPlotClick() {
  if (!session_.HasResults()) return;
  const std::optional<QString> chosen =
      exportChoice_.Ask(FileDialog, this, QFile::decodeName(session_.LastDir().c_str()),
                        QFileInfo(QFile::decodeName(session_.FileName().c_str())).completeBaseName(),
                        "Title line with the file name and the limits");
  if (!chosen) return;
  const bool title = exportChoice_.Option();
  // A name of another format is refused by the export itself, with no question first.
  ReplaceOptions replace;
  if (PlotFormatOf(*chosen) && !AskBeforeReplacing(this, *chosen, PlotExportWording, YesNoQuestion, replace)) return;
  try {
    ExportPlot(*chosen, WithTitle(CurrentPlot(), session_, title), PB_FR->font(), PB_FR->width(),
               PB_FR->height(), PB_FR->devicePixelRatioF(), replace);
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
  }
}

void TF_MAD::PMI_CopyPlotClick() {
  if (!session_.HasResults()) return;
  try {
    QGuiApplication::clipboard()->setImage(PlotImage(CurrentPlot(), PB_FR->font(), PB_FR->width(),
                                                     PB_FR->height(), PB_FR->devicePixelRatioF()));
  } catch (const Error&) {
    ErrorBox(this, QString::fromLocal8Bit(ErrorBoxText(CurrentFault().Message)));
  }
}

}  // namespace kelvaran
