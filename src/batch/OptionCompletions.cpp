// kelvaran-report's shell completions, written from the option table so that
// a new option or value reaches every shell with no script to edit.

#include "batch/OptionTable.h"

namespace kelvaran {

namespace {

// The programs field is a bit mask, so options of the window alone, such as --compare, drop out
// here. The pointers go into the static table and stay valid.
std::vector<const OptionSpec*> ReportOptions() {
  std::vector<const OptionSpec*> options;
  for (const OptionSpec& option : OptionTable()) {
    if (option.programs & ForReport) options.push_back(&option);
  }
  return options;
}

// Joins the choices in table order: --format gives "text csv json markdown". The shells split this
// list at spaces and the scripts put it in single quotes, so a choice's value must hold neither a
// space nor a quote.
std::string Words(const OptionSpec& option) {
  std::string words;
  for (const OptionChoice& choice : option.choices) words.append(words.empty() ? "" : " ").append(choice.value);
  return words;
}

// The help on one line.
std::string OneLine(std::string_view help) {
  // The line break that ends a help text has to go before the others become spaces, or it would
  // leave a space at the end of the description.
  std::string line(help);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

// Copies the text between matches and puts `to` in place of each match: "-o|--output" with "|" and
// " " gives "-o --output". Text just inserted is not searched again. `from` must not be empty,
// since `at` would then never move on.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(from, at);
    out += text.substr(at, found - at);
    if (found == std::string_view::npos) return out;
    out += to;
    at = found + from.size();
  }
}

// The script looks at the word before the cursor. Each option that takes a value gets its own case
// arm, and whatever is left falls to the last arm, which offers option names after a dash and
// files otherwise.
std::string Bash() {
  // Replies read a line each, so that a file name keeps its spaces;
  // readline splits tilt:-1 at its colon, so the words are joined again and
  // the replies lose what readline already holds before the colon.
  std::string script =
      "# bash completion for kelvaran-report (kelvaran-report --completions bash)\n"
      "_kelvaran_report() {\n"
      "  local words=() w i\n"
      "  for ((i = 0; i <= COMP_CWORD; i++)); do\n"
      "    w=${COMP_WORDS[i]}\n"
      "    if [[ $COMP_WORDBREAKS == *:* ]] && (( ${#words[@]} > 1 )) && [[ $w == :* || ${words[-1]} == *: ]]; then\n"
      "      words[-1]+=$w\n"
      "    else\n"
      "      words+=(\"$w\")\n"
      "    fi\n"
      "  done\n"
      "  local cur=${words[-1]} prev=\n"
      "  (( ${#words[@]} > 1 )) && prev=${words[-2]}\n"
      "  COMPREPLY=()\n"
      "  case $prev in\n";
  std::string all, ownValue;
  for (const OptionSpec* option : ReportOptions()) {
    std::string names = std::string(option->name);
    // "-o|--output" serves as a case pattern as it stands; only the list of names in `all` needs
    // the bar turned into a space.
    if (!option->shortName.empty()) names = std::string(option->shortName) + "|" + names;
    all.append(all.empty() ? "" : " ").append(Replaced(names, "|", " "));
    if (option->value == OptionValue::None) continue;
    const std::string words = Words(*option);
    std::string reply;
    if (option->value == OptionValue::File) {
      reply = "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(";
      // Fixed words and file names are printed by the same process substitution, so mapfile
      // collects both: --target offers flat, tilt: and room: next to the files.
      if (!words.empty()) reply += "compgen -W '" + words + "' -- \"$cur\"; ";
      reply += "compgen -f -- \"$cur\")";
    } else if (option->value == OptionValue::Folder) {
      reply = "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
    } else if (!words.empty()) {
      reply = "mapfile -t COMPREPLY < <(compgen -W '" + words + "' -- \"$cur\")";
    } else {
      // Options such as --low share one arm that does nothing, which leaves COMPREPLY empty.
      // Without it they would reach the last arm and be offered file names.
      ownValue.append(ownValue.empty() ? "" : "|").append(names);  // nothing to offer
      continue;
    }
    script += "    " + names + ") " + reply + " ;;\n";
  }
  // An arm with an empty pattern would be a syntax error in bash.
  if (!ownValue.empty()) script += "    " + ownValue + ") ;;\n";
  // The tail undoes the joining of words: with "tilt:" typed, `held` is "tilt:", the reply "tilt:"
  // shrinks to nothing and is dropped.
  script +=
      "    *)\n"
      "      if [[ $cur == -* ]]; then\n"
      "        mapfile -t COMPREPLY < <(compgen -W '" + all + "' -- \"$cur\")\n"
      "      else\n"
      "        compopt -o filenames 2>/dev/null\n"
      "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "      fi ;;\n"
      "  esac\n"
      "  if [[ $cur == *:* && $COMP_WORDBREAKS == *:* && ${COMP_WORDS[COMP_CWORD]} != \"$cur\" ]]; then\n"
      "    local held=${cur%\"${cur##*:}\"} kept=()\n"
      "    for w in \"${COMPREPLY[@]}\"; do w=${w#\"$held\"}; [[ -n $w ]] && kept+=(\"$w\"); done\n"
      "    COMPREPLY=(\"${kept[@]}\")\n"
      "  fi\n"
      "  # tilt: and at: are the start of a value, not all of it.\n"
      "  [[ ${COMPREPLY[*]} == *: || ${COMPREPLY[*]} == *:\\ * ]] && compopt -o nospace 2>/dev/null\n"
      "  return 0\n"
      "}\n"
      "complete -F _kelvaran_report kelvaran-report\n";
  return script;
}

std::string Zsh() {
  std::string script =
      "#compdef kelvaran-report\n"
      "# zsh completion for kelvaran-report (kelvaran-report --completions zsh)\n"
      "_kelvaran-report() {\n"
      "  _arguments -s -S \\\n";
  for (const OptionSpec* option : ReportOptions()) {
    // Backslashes are doubled first, so that those added for brackets and quotes stay single. A
    // quote becomes '\'' because the entry stands in single quotes.
    std::string help = Replaced(Replaced(Replaced(OneLine(option->help), "\\", "\\\\"), "]", "\\]"), "'", "'\\''");
    help = Replaced(help, "[", "\\[");
    std::string entry;
    // With a short name, the braces stand outside the quotes so that zsh expands them into one
    // entry per name, and the list in parentheses stops it offering the other name afterwards. The
    // quote opened here is closed where the entry joins the script.
    if (!option->shortName.empty())
      entry = "'(" + std::string(option->shortName) + " " + std::string(option->name) + ")'{" +
              std::string(option->shortName) + "," + std::string(option->name) + "}'";
    else
      entry = std::string("'") + (option->repeat ? "*" : "") + std::string(option->name);
    entry += "[" + help + "]";
    if (option->value != OptionValue::None) {
      // _arguments splits its entry at colons: those of a value are escaped.
      const std::string words = Replaced(Words(*option), ":", "\\:");
      std::string action;
      if (option->value == OptionValue::File)
        action = words.empty() ? "_files" : "{_alternative \"values\\:value\\:(" + words + ")\" \"files\\:file\\:_files\"}";
      else if (option->value == OptionValue::Folder)
        action = "_files -/";
      else
        action = words.empty() ? " " : "(" + words + ")";
      entry.append(":").append(Replaced(option->valueName, ":", "\\:")).append(":").append(action);
    }
    script += "    " + entry + "' \\\n";
  }
  script +=
      "    '*:PATH:_files'\n"
      "}\n"
      "if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then\n"
      "  _kelvaran-report \"$@\"\n"
      "else\n"
      "  compdef _kelvaran-report kelvaran-report\n"
      "fi\n";
  return script;
}

std::string Fish() {
  std::string script = "# fish completion for kelvaran-report (kelvaran-report --completions fish)\n";
  for (const OptionSpec* option : ReportOptions()) {
    std::string line = "complete -c kelvaran-report";
    // fish wants names without their dashes: "-o" becomes "o" and "--output" becomes "output".
    if (!option->shortName.empty()) line += " -s " + std::string(option->shortName.substr(1));
    line += " -l " + std::string(option->name.substr(2));
    const std::string words = Words(*option);
    switch (option->value) {
      case OptionValue::None: break;
      case OptionValue::File:
        line += words.empty() ? " -r -F" : " -r -a '" + words + "'";
        break;
      case OptionValue::Folder: line += " -x -a '(__fish_complete_directories (commandline -ct))'"; break;
      default: line += words.empty() ? " -x" : " -x -a '" + words + "'"; break;
    }
    line += " -d '" + Replaced(Replaced(OneLine(option->help), "\\", "\\\\"), "'", "\\'") + "'";
    script += line + "\n";
  }
  return script;
}

}  // namespace

// The names must match the choices of --completions in the option table; a new shell needs an
// entry in both places.
std::optional<std::string> CompletionScript(std::string_view shell) {
  if (shell == "bash") return Bash();
  if (shell == "zsh") return Zsh();
  if (shell == "fish") return Fish();
  return std::nullopt;
}

}  // namespace kelvaran
