// Writes the bash completion of quillabet-cli from the command line's own
// table of commands and options, so that the two cannot drift apart.
//   quillabet-completion FILE
#include <fstream>
#include <iostream>
#include <string>

#include "cli/cli.h"

namespace {

// Picks which options Words lists: every one, those that take a value, or those whose value names
// a file.
enum class Which { All, Valued, Files };

// Joins the chosen option names as "--NAME" words split by single spaces, or returns "" when none
// match. For options "in" (takes a file value) and "quiet" (no value), All gives "--in --quiet"
// while Valued and Files give "--in".
std::string Words(const std::vector<quillabet::cli::OptionInfo>& options, Which which) {
  std::string words;
  for (const auto& o : options) {
    if ((which == Which::Valued && !o.takesValue) || (which == Which::Files && !o.fileValue))
      continue;
    words += (words.empty() ? "--" : " --") + o.name;
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quillabet-completion FILE\n";
    return 2;
  }
  const auto table = quillabet::cli::CommandTable();
  std::string commands;
  // Each name is followed by a space; the substr below drops the last one before the names go into
  // the script's word list.
  for (const auto& c : table) commands += c.name + ' ';

  std::ofstream out(argv[1]);
  // The script's first non-option word before the cursor is the command, and a "--" ends all
  // completion; before a command only --help, --version or the command names are offered.
  out << "# bash completion for quillabet-cli: its commands, then each command's options.\n"
         "_quillabet_cli() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev='' command='' i\n"
         "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  COMPREPLY=()\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    if [[ ${COMP_WORDS[i]} == -- ]]; then return; fi  # only sequences follow\n"
         "    if [[ -z $command && ${COMP_WORDS[i]} != -* ]]; then command=${COMP_WORDS[i]}; fi\n"
         "  done\n"
         "  local options valued files='' paths=''\n"
         "  case $command in\n"
         "    '')\n"
         "      if [[ $cur == -* ]]; then\n"
         "        mapfile -t COMPREPLY < <(compgen -W '--help --version' -- \"$cur\")\n"
         "      else\n"
         "        mapfile -t COMPREPLY < <(compgen -W '"
      << commands.substr(0, commands.size() - 1)
      << "' -- \"$cur\")\n"
         "      fi\n"
         "      return ;;\n";
  // One case branch per command: `options` always ends with --help, `files` is written only when
  // non-empty because the script starts it as '', and `paths` is set when the command takes file
  // arguments.
  for (const auto& c : table) {
    const std::string all = Words(c.options, Which::All);
    out << "    " << c.name << ") options='" << all << (all.empty() ? "" : " ")
        << "--help' valued='" << Words(c.options, Which::Valued) << "'";
    if (const std::string files = Words(c.options, Which::Files); !files.empty())
      out << " files='" << files << "'";
    if (c.fileArguments) out << " paths=1";
    out << " ;;\n";
  }
  out << "    *) return ;;\n"
         "  esac\n"
         "  # The word after an option that takes a value is that value: a file\n"
         "  # name where the option names a file, otherwise no guess.\n"
         "  if [[ -n $prev && \" $valued \" == *\" $prev \"* ]]; then\n"
         "    if [[ \" $files \" == *\" $prev \"* ]]; then\n"
         "      compopt -o filenames 2>/dev/null\n"
         "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "    fi\n"
         "    return\n"
         "  fi\n"
         "  if [[ $cur == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "  elif [[ -n $paths ]]; then\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "  fi\n"
         "}\n"
         "complete -F _quillabet_cli quillabet-cli\n";
  // Closing first flushes the buffer, so a failed write shows in the stream state checked next.
  out.close();
  if (!out) {
    std::cerr << "quillabet-completion: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
