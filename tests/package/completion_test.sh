#!/usr/bin/env bash
# Checks the bash completion of quillabet-cli against the program itself: it
# offers exactly the commands that --help lists and, for each command, exactly
# the options that command's --help names, each of which the program accepts.
#   completion_test.sh QUILLABET_CLI COMPLETION_SCRIPT
set -euo pipefail
cli="$1"
# shellcheck source=/dev/null
source "$2"

# The words offered for the last word of "quillabet-cli WORD...", sorted.
offered() {
  COMP_WORDS=(quillabet-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _quillabet_cli
  if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | sort; fi
}

failed=0
expect() {  # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"
    diff <(echo "$2") <(echo "$3") | sed 's/^/  /' || true
    failed=1
  fi
}

commands="$("$cli" --help | sed -n '/^Commands:/,/^$/{/^  [a-z]/s/^  \([a-z-]*\).*/\1/p}' | sort)"
if [ -z "$commands" ]; then
  echo "FAIL: no commands found in '$cli --help'"
  exit 1
fi
expect "every command, and only those" "$commands" "$(offered '')"
expect "commands by prefix" "$(printf 'ta\ntm\ntranslate')" "$(offered t)"
expect "options before a command" "$(printf -- '--help\n--version')" "$(offered --)"
expect "nothing for an option's value" "" "$(offered tm --method '')"
expect "nothing after --" "" "$(offered tm -- --)"
expect "options after a value" "$(printf -- '--method\n--monovalent')" "$(offered tm --divalent 2 --m)"
# coverage reads files: its targets and its --primers value complete as file names.
files="$(mktemp -d)"
touch "$files/pairs.txt" "$files/targets.fa.gz"
expect "a file for --primers" "$files/pairs.txt" "$(offered coverage --primers "$files/pa")"
expect "target files" "$files/targets.fa.gz" "$(offered coverage --forward ACGT "$files/t")"
expect "no file names for sequences" "" "$(offered tm "$files/t")"
rm -r "$files"

# Commands that read files complete file names.
designs="$(mktemp -d)"
trap 'rm -rf "$designs"' EXIT
touch "$designs/DFKIG.quillabet"
expect "file names for design" "$designs/DFKIG.quillabet" "$(offered design "$designs/DF")"
expect "no file names for sequences" "" "$(offered tm "$designs/DF")"

for c in $commands; do
  documented="$({ "$cli" "$c" --help | grep -o -- '--[a-z][a-z0-9-]*' || true; echo --help; } | sort -u)"
  options="$(offered "$c" --)"
  expect "options of '$c'" "$documented" "$options"
  for o in $options; do
    if "$cli" "$c" "$o" </dev/null 2>&1 >/dev/null | grep -q "unknown option"; then
      echo "FAIL: '$c' rejects the offered option $o"
      failed=1
    fi
  done
done
exit "$failed"
