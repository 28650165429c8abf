#pragma once
// The one place a message gets its closing full stop. Messages are made
// without one; a front end adds it as it shows them, by one of two rules.

#include <string>

namespace kelvaran {

enum class FullStopRule {
  // The window's error box, as it always has: a full stop when the last
  // character sorts after "." (so none after ")", a quote, "," or a space).
  ErrorBox,
  // A sentence: a full stop unless it already ends in ".", "?" or "!".
  Sentence,
};

inline std::string WithFullStop(const std::string& text, FullStopRule rule) {
  if (text.empty()) return text;
  const unsigned char last = static_cast<unsigned char>(text.back());
  const bool ended = rule == FullStopRule::ErrorBox ? last <= static_cast<unsigned char>('.')
                                                    : last == '.' || last == '?' || last == '!';
  return ended ? text : text + ".";
}

// An error message as the error box and the report's error fields show it.
inline std::string ErrorBoxText(const std::string& message) { return WithFullStop(message, FullStopRule::ErrorBox); }

// A hint, a note or a directivity set's error as a sentence.
inline std::string SentenceText(const std::string& sentence) { return WithFullStop(sentence, FullStopRule::Sentence); }

}  // namespace kelvaran
