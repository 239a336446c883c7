#!/usr/bin/env bash
# Prints help2man's extra sections for vyrctl: each command's own --help, and the other programs.
# Usage: man_commands.sh VYRCTL
set -euo pipefail
vyrctl=$1

# Help text as roff lines kept as they are: backslashes escaped, no line read as a request.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"; }

echo "[COMMANDS]"
"$vyrctl" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p' | while read -r command; do
  echo ".SS \"vyrctl $command\""
  echo ".nf"
  "$vyrctl" "$command" --help | roff_text
  echo ".fi"
done
cat <<'ROFF'
[SEE ALSO]
.BR vyr58641-gui (1),
.BR vyr-sim (1).
The user guide is /usr/share/doc/vyr58641-tools/docs/user-guide.md.
ROFF
