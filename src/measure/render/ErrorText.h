#pragma once
// How the front ends show an error message: with a full stop added when its
// last character sorts after ".", as the window's error box always has.

#include <string>

namespace kelvaran {

inline std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
    return message + ".";
  return message;
}

// A hint or a note as a sentence: with a closing full stop, whatever its
// last character.
inline std::string SentenceText(const std::string& sentence) {
  if (sentence.empty() || sentence.back() == '.' || sentence.back() == '?' || sentence.back() == '!') return sentence;
  return sentence + ".";
}

}  // namespace kelvaran
