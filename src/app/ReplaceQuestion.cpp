#include "app/ReplaceQuestion.h"

#include <QFile>

namespace kelvaran {

bool AskBeforeReplacing(QWidget* owner, const QString& path, const ReplaceWording& wording, const QuestionSeam& ask,
                        ReplaceOptions& options) {
  const auto question = QuestionBeforeReplacing(QFile::encodeName(path).toStdString(), wording);
  if (!question) return true;
  // Nobody to ask is a No, as for Save.
  if (!(ask && ask(owner, QString::fromLocal8Bit(question->text)))) return false;
  options = question->onYes;
  return true;
}

}  // namespace kelvaran
