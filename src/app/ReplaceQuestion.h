#pragma once
// Before a window's command writes a file: the question Save asks, which
// every writer asks, and for the exports also before replacing any file.

#include <QString>

#include "app/Desktop.h"
#include "files/SaveQuestion.h"

class QWidget;

namespace kelvaran {

// Export Plot's wording, in every window.
inline const ReplaceWording PlotExportWording{"Exporting", "the plot", true};

// True when `path` may be written: it is new, nothing needs asking, or the
// user said Yes, and `options` then says what the replace may do. The save
// dialogs ask nothing themselves, so that one question is asked, not two.
bool AskBeforeReplacing(QWidget* owner, const QString& path, const ReplaceWording& wording, const QuestionSeam& ask,
                        ReplaceOptions& options);

}  // namespace kelvaran
