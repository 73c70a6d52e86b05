#!/usr/bin/env bash
# Writes a help2man include file whose COMMANDS section holds the --help of
# every command that quillabet-cli --help lists.
#   cli_commands.sh QUILLABET_CLI OUTPUT
set -euo pipefail
cli="$1"
out="$2"
commands=$("$cli" --help | sed -n '/^Commands:/,/^$/{/^  [a-z]/s/^  \([a-z-]*\).*/\1/p}')
if [ -z "$commands" ]; then
  echo "cli_commands.sh: no commands in '$cli --help'" >&2
  exit 1
fi
{
  echo "[COMMANDS]"
  # Left-aligned: a line cut out of a column list has no blank to stretch.
  echo ".na"
  for c in $commands; do
    # The usage line as the term, the description below it; the conditions
    # are listed once, in the main options. A column list (A<TAB>B<TAB>...)
    # is one long word: groff may break it after each tab (\:).
    "$cli" "$c" --help | sed -e '/^Conditions:/,$d' -e '/^$/d' \
      -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\&\\1/" \
      -e 's/<TAB>/&\\:/g' \
      -e 's/^Usage: \(.*\)/.TP\n.B \1/'
  done
  echo ".ad"
} >"$out.tmp"
mv "$out.tmp" "$out"
